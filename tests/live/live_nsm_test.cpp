// `resonance live` in an NSM session, against a small session server of the test's own (liblo): it announces itself
// with the optional GUI, takes the client id as its JACK name and the session's path for its settings, answers open
// and save, hides and shows its editor when asked and says so, and quits on SIGTERM with 0.
#include <gtest/gtest.h>
#include <lo/lo.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "jack_test_client.h"
#include "jack_test_server.h"
#include "live_process.h"
#include "support.h"
#include "test_display.h"

namespace {

// One received OSC message, its arguments sorted by type: the order among strings and among
// integers is kept, the order between the two is not, and other types are dropped.
struct Message {
  std::string path;
  std::vector<std::string> strings;
  std::vector<int> numbers;
};

// Receives what the client sends and answers as a session server does.
class StubSession {
 public:
  StubSession() {
    // A null port lets liblo pick a free one, which url() then reports; the null path and types
    // below make onMessage receive every message.
    server = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
    lo_server_add_method(server, nullptr, nullptr, onMessage, this);
  }
  ~StubSession() {
    if (client) lo_address_free(client);
    lo_server_free(server);
  }
  std::string url() const {
    char* u = lo_server_get_url(server);
    std::string text = u;
    free(u);
    return text;
  }
  // The next message of that path, waiting at most `seconds`.
  bool next(const std::string& path, Message& message, double seconds) {
    for (int waited = 0; waited <= seconds * 1000; waited += 20) {
      for (std::size_t i = 0; i < received.size(); ++i) {
        if (received[i].path == path) {
          message = received[i];
          received.erase(received.begin() + static_cast<long>(i));
          return true;
        }
      }
      // Runs onMessage on this same thread, so `received` needs no lock. It returns early when a
      // message comes, yet the round still counts as 20 ms.
      lo_server_recv_noblock(server, 20);
    }
    return false;
  }
  // Needs `client`, which the first received message sets, so a test calls next() successfully
  // before this. Every argument goes out as an OSC string, a number included.
  void send(const char* path, const std::vector<std::string>& strings = {}) {
    lo_message m = lo_message_new();
    for (const auto& s : strings) lo_message_add_string(m, s.c_str());
    // Sent from the server's own socket, so the program sees the address it announced itself to as
    // the sender.
    lo_send_message_from(client, server, path, m);
    lo_message_free(m);
  }

 private:
  static int onMessage(const char* path, const char* types, lo_arg** argv, int argc, lo_message message, void* self) {
    auto* me = static_cast<StubSession*>(self);
    // The first sender becomes the client for the rest of the test. Its address belongs to the
    // message and ends with it, so a copy is made by way of the URL.
    if (me->client == nullptr) {
      lo_address from = lo_message_get_source(message);
      char* url = lo_address_get_url(from);
      me->client = lo_address_new_from_url(url);
      free(url);
    }
    Message m;
    m.path = path;
    for (int i = 0; i < argc; ++i) {
      // Read as bytes: liblo's argument pointers are too loosely aligned for its union.
      if (types[i] == 's') m.strings.emplace_back(reinterpret_cast<const char*>(argv[i]));
      if (types[i] == 'i') {
        std::int32_t number = 0;
        std::memcpy(&number, argv[i], sizeof number);
        m.numbers.push_back(number);
      }
    }
    me->received.push_back(m);
    return 0;
  }

  lo_server server = nullptr;
  lo_address client = nullptr;
  std::vector<Message> received;
};

// Looks only at direct children of the root window and compares the start of the title, so text
// after the prefix does not matter.
std::vector<XWindowId> windowsTitled(x11_test::TestDisplay& screen, const std::string& prefix) {
  std::vector<XWindowId> found;
  for (const XWindowId child : screen.children(screen.root())) {
    char* name = nullptr;
    if (XFetchName(screen.display(), child, &name) && name != nullptr) {
      if (std::string(name).rfind(prefix, 0) == 0) found.push_back(child);
      XFree(name);
    }
  }
  return found;
}

// Waits up to 250 rounds of 20 ms, about five seconds, for exactly `count` windows; a count of 0
// waits for them to go.
bool waitForWindows(x11_test::TestDisplay& screen, const std::string& prefix, std::size_t count) {
  for (int round = 0; round < 250; ++round) {
    if (windowsTitled(screen, prefix).size() == count) return true;
    usleep(20000);
  }
  return false;
}

}  // namespace

// Walks one client through a whole session: announce, open, hide, show, save, quit. The server
// comes before the JACK client, which finds it through the environment, and the program is
// declared last so that it is ended first. The name and state file on its command line are decoys
// that the session must override.
TEST(LiveSession, TakesPartInAnNsmSession) {
  JackTestServer server;
  JackTestClient tester;
  x11_test::TestDisplay screen;
  ScratchFolder folder;
  StubSession session;
  LiveProcess live({"--name", "Ignored", "--state", folder.path("ignored")}, {"NSM_URL=" + session.url()});

  Message announce;
  ASSERT_TRUE(session.next("/nsm/server/announce", announce, 10.0)) << live.err();
  ASSERT_EQ(announce.strings.size(), 3u);
  EXPECT_EQ(announce.strings[0], "Resonance");
  EXPECT_EQ(announce.strings[1], ":optional-gui:");
  EXPECT_EQ(announce.strings[2], "resonance");
  ASSERT_EQ(announce.numbers.size(), 3u);
  EXPECT_EQ(announce.numbers[0], 1) << "the protocol's major version";
  // The program replaces the forked child by exec, so its own process id is the one fork returned
  // to the test.
  EXPECT_EQ(announce.numbers[2], live.processId());
  session.send("/reply", {"/nsm/server/announce", "welcome", "stub", ":server-control:"});
  // No JACK client before the session says what to open.
  usleep(200000);
  EXPECT_FALSE(tester.waitForPort("nResonance:in_1", 0.0));
  // The path given to open is a stem: the settings are expected in it with `.state` added, so only
  // the folder around it is made here.
  mkdir(folder.path("session").c_str(), 0755);
  session.send("/nsm/client/open", {folder.path("session/Resonance.nABC"), "Practice", "Resonance.nABC"});

  Message reply;
  ASSERT_TRUE(session.next("/reply", reply, 10.0)) << live.err();
  ASSERT_EQ(reply.strings.size(), 2u);
  EXPECT_EQ(reply.strings[0], "/nsm/client/open");
  EXPECT_TRUE(tester.waitForPort("Resonance.nABC:in_1", 2.0)) << "the client id is the JACK client's name";
  Message shown;
  ASSERT_TRUE(session.next("/nsm/client/gui_is_shown", shown, 5.0));
  EXPECT_TRUE(waitForWindows(screen, "Resonance.nABC", 1));

  session.send("/nsm/client/hide_optional_gui");
  Message hidden;
  ASSERT_TRUE(session.next("/nsm/client/gui_is_hidden", hidden, 5.0));
  EXPECT_TRUE(waitForWindows(screen, "Resonance.nABC", 0));
  session.send("/nsm/client/show_optional_gui");
  ASSERT_TRUE(session.next("/nsm/client/gui_is_shown", shown, 5.0));
  EXPECT_TRUE(waitForWindows(screen, "Resonance.nABC", 1));

  session.send("/nsm/client/save");
  ASSERT_TRUE(session.next("/reply", reply, 5.0));
  EXPECT_EQ(reply.strings.at(0), "/nsm/client/save");
  const std::string saved = fileBytes(folder.path("session/Resonance.nABC.state"));
  // The newlines on both sides make this match the whole line, not a part of a longer one.
  EXPECT_NE(saved.find("\nprogram = 0\n"), std::string::npos) << saved;

  // The session quits its clients with SIGTERM, after a save if the user asked for one: no second write.
  std::remove(folder.path("session/Resonance.nABC.state").c_str());
  live.signal(SIGTERM);
  EXPECT_EQ(live.waitForExit(10.0), 0) << live.err();
  EXPECT_FALSE(exists(folder.path("session/Resonance.nABC.state")));
  EXPECT_FALSE(exists(folder.path("ignored")));
  EXPECT_TRUE(tester.waitForNoPort("Resonance.nABC:in_1", 2.0));
}

// The JACK server named here does not exist. The exact text expected at the end therefore also
// shows that the refusal is reported without a complaint about JACK.
TEST(LiveSession, ARefusedAnnouncementEndsTheProgramInOneLine) {
  StubSession session;
  const std::string absent = JackTestServer::absentServerName();
  LiveProcess live({"--no-editor"}, {"NSM_URL=" + session.url(), "JACK_DEFAULT_SERVER=" + absent});
  Message announce;
  ASSERT_TRUE(session.next("/nsm/server/announce", announce, 10.0));
  EXPECT_EQ(announce.strings.at(1), "") << "without the editor there is no GUI to offer";
  session.send("/error", {"/nsm/server/announce", "-1", "not today"});
  EXPECT_EQ(live.waitForExit(10.0), 1);
  EXPECT_EQ(live.err(), "resonance: the session refuses the program: not today\n");
}
