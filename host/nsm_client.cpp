/*
 * Speaks the client side of a session over OSC, with one liblo server both sending and receiving.
 * The handlers run only inside receive(), on the caller's thread, and merely record what came: an
 * open, a refusal or a queued request. waitForOpen() and poll() drive receive() and hand those
 * records on. The expected order is announce(), waitForOpen(), then opened() or refuseOpen(), with
 * poll() called regularly afterwards.
 */
#include "nsm_client.h"

#include <lo/lo.h>
#include <unistd.h>

#include <cstring>

#include "host_error.h"

namespace {

// The protocol's version that this client speaks.
constexpr int kApiMajor = 1;
constexpr int kApiMinor = 2;
// How long a session takes to answer an announcement with its open, at most.
constexpr int kOpenWaitMs = 10000;
// The stop flag is looked at between slices, so this bounds how long a stop goes unnoticed; 10000
// ms makes at most 200 slices.
constexpr int kReceiveSliceMs = 50;

lo_address addressOf(void* address) { return static_cast<lo_address>(address); }
lo_server serverOf(void* server) { return static_cast<lo_server>(server); }

// liblo reports a failed receive through this; the session's own replies say what matters.
void quietError(int, const char*, const char*) {}

// liblo's argument pointers point into the message at 4-byte steps, too loosely aligned for its union: a string
// is read as the bytes it starts with, never through the union.
std::string text(lo_arg** argv, const char* types, int i) {
  // An argument of any other type reads as an empty string.
  return types[i] == 's' || types[i] == 'S' ? std::string(reinterpret_cast<const char*>(argv[i])) : std::string();
}

}  // namespace

// liblo's handlers, which reach the client's private state.
struct NsmMessages {
  static int open(const char*, const char* types, lo_arg** argv, int argc, lo_message, void* self) {
    auto* client = static_cast<NsmClient*>(self);
    if (argc < 3) return 0;
    // The strings are copied because liblo's arguments last only as long as the handler call.
    client->pendingOpen = {text(argv, types, 0), text(argv, types, 1), text(argv, types, 2)};
    client->haveOpen = true;
    return 0;
  }
  static int save(const char*, const char*, lo_arg**, int, lo_message, void* self) {
    // Nothing is saved or answered here: whoever takes the request from poll() replies with
    // saved() or refuseSave().
    static_cast<NsmClient*>(self)->requests.push_back(NsmClient::Request::kSave);
    return 0;
  }
  static int showGui(const char*, const char*, lo_arg**, int, lo_message, void* self) {
    static_cast<NsmClient*>(self)->requests.push_back(NsmClient::Request::kShowGui);
    return 0;
  }
  static int hideGui(const char*, const char*, lo_arg**, int, lo_message, void* self) {
    static_cast<NsmClient*>(self)->requests.push_back(NsmClient::Request::kHideGui);
    return 0;
  }
  static int error(const char*, const char* types, lo_arg** argv, int argc, lo_message, void* self) {
    auto* client = static_cast<NsmClient*>(self);
    // The arguments are the path being answered, a code and a message. Errors about other paths
    // are dropped, since only a refused announcement ends the wait.
    if (argc >= 3 && text(argv, types, 0) == "/nsm/server/announce") {
      client->refusal = text(argv, types, 2);
      // waitForOpen() takes an empty refusal for none at all, so a refusal without a message still
      // needs some text.
      if (client->refusal.empty()) client->refusal = "refused";
    }
    return 0;
  }
};

NsmClient::NsmClient(const std::string& url) {
  lo_address target = lo_address_new_from_url(url.c_str());
  if (target == nullptr) throw HostError("NSM_URL '" + url + "' is not an OSC address");
  address = target;
  // A null port lets liblo pick a free one; the protocol follows the URL so that this server can
  // also send to the session.
  lo_server own = lo_server_new_with_proto(nullptr, lo_address_get_protocol(target), quietError);
  if (own == nullptr) {
    // The destructor does not run when a constructor throws, so the address is freed by hand.
    lo_address_free(target);
    throw HostError("cannot open an OSC port to answer the session at '" + url + "'");
  }
  server = own;
  lo_server_add_method(own, "/nsm/client/open", "sss", NsmMessages::open, this);
  lo_server_add_method(own, "/nsm/client/save", "", NsmMessages::save, this);
  lo_server_add_method(own, "/nsm/client/show_optional_gui", "", NsmMessages::showGui, this);
  lo_server_add_method(own, "/nsm/client/hide_optional_gui", "", NsmMessages::hideGui, this);
  // A null type string accepts any arguments, which is why the handler checks their count itself.
  lo_server_add_method(own, "/error", nullptr, NsmMessages::error, this);
}

NsmClient::~NsmClient() {
  lo_server_free(serverOf(server));
  lo_address_free(addressOf(address));
}

void NsmClient::announce(const std::string& applicationName, const std::string& executable, bool optionalGui) {
  // Sending from our own server gives the session the port to answer on.
  lo_send_from(addressOf(address), serverOf(server), LO_TT_IMMEDIATE, "/nsm/server/announce", "sssiii",
               applicationName.c_str(), optionalGui ? ":optional-gui:" : "", executable.c_str(), kApiMajor,
               kApiMinor, static_cast<int>(getpid()));
}

// With 50 ms and three messages queued, recv is called four times: three dispatch a message, and
// the fourth returns 0 without waiting.
void NsmClient::receive(int milliseconds) {
  // The first wait is the one given; whatever else is queued is read at once.
  for (int wait = milliseconds; lo_server_recv_noblock(serverOf(server), wait) > 0; wait = 0) {
  }
}

NsmClient::Open NsmClient::waitForOpen(const volatile std::sig_atomic_t* stop) {
  // A slice cut short by a message still counts in full, so the limit is an upper bound.
  for (int waited = 0; !haveOpen && refusal.empty() && waited < kOpenWaitMs && !(stop && *stop);
       waited += kReceiveSliceMs) {
    receive(kReceiveSliceMs);
  }
  // A refusal is reported ahead of a stop, and a stop wins even over an open that has already
  // arrived.
  if (!refusal.empty()) throw HostError("the session refuses the program: " + refusal);
  if (stop && *stop) throw HostError("interrupted", kExitInterrupted);
  if (!haveOpen) throw HostError("the session at NSM_URL sent no open within 10 s of the announcement");
  return pendingOpen;
}

// `to` is the path of the message being answered, which lets the session match the reply to its
// request.
void NsmClient::reply(const char* to, const std::string& message) {
  lo_send_from(addressOf(address), serverOf(server), LO_TT_IMMEDIATE, "/reply", "ss", to, message.c_str());
}

void NsmClient::error(const char* to, int code, const std::string& message) {
  lo_send_from(addressOf(address), serverOf(server), LO_TT_IMMEDIATE, "/error", "sis", to, code, message.c_str());
}

void NsmClient::opened(const std::string& message) { reply("/nsm/client/open", message); }
// -1 is the protocol's general error.
void NsmClient::refuseOpen(const std::string& message) { error("/nsm/client/open", -1, message); }
void NsmClient::saved(const std::string& message) { reply("/nsm/client/save", message); }
void NsmClient::refuseSave(const std::string& message) { error("/nsm/client/save", -1, message); }

void NsmClient::guiShown(bool shown) {
  lo_send_from(addressOf(address), serverOf(server), LO_TT_IMMEDIATE,
               shown ? "/nsm/client/gui_is_shown" : "/nsm/client/gui_is_hidden", "");
}

// Never waits, so it suits a caller that holds a lock. The swap empties the queue, handing each
// request out once; those that came during waitForOpen() are kept for the first call.
std::vector<NsmClient::Request> NsmClient::poll() {
  receive(0);
  std::vector<Request> taken;
  taken.swap(requests);
  return taken;
}
