// Taking part in a session of the Non Session Manager protocol (NSM and its successors, announced by NSM_URL):
// announce, open, save and the optional GUI, over OSC through liblo. Quitting is the session's SIGTERM.
#pragma once

#include <csignal>
#include <string>
#include <vector>

// Main thread only: liblo is read only when poll() or waitForOpen() are called.
class NsmClient {
 public:
  struct Open {
    std::string path;      // where the client keeps its files: a prefix to add its own extension to
    std::string displayName;
    std::string clientId;  // the name to take as a JACK client
  };
  enum class Request { kSave, kShowGui, kHideGui };

  // Throws HostError when the URL is not one liblo can send to.
  explicit NsmClient(const std::string& url);
  ~NsmClient();
  NsmClient(const NsmClient&) = delete;
  NsmClient& operator=(const NsmClient&) = delete;

  // Announces the program; with `optionalGui` the session may hide and show its editor.
  void announce(const std::string& applicationName, const std::string& executable, bool optionalGui);
  // Waits (a few seconds at most, and not past a stop) for the session's open; throws HostError when the
  // session refuses the announcement or sends nothing.
  Open waitForOpen(const volatile std::sig_atomic_t* stop);
  void opened(const std::string& message);
  void refuseOpen(const std::string& message);
  void saved(const std::string& message);
  void refuseSave(const std::string& message);
  void guiShown(bool shown);

  // The session's requests that arrived since the last call, in order.
  std::vector<Request> poll();

 private:
  friend struct NsmMessages;
  void receive(int milliseconds);
  void reply(const char* to, const std::string& message);
  void error(const char* to, int code, const std::string& message);

  void* address = nullptr;  // lo_address
  void* server = nullptr;   // lo_server
  bool haveOpen = false;
  Open pendingOpen;
  std::string refusal;  // the session's answer to a refused announcement
  std::vector<Request> requests;
};
