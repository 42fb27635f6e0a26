// The message of the day under Wine against a web server and a forwarding proxy that
// the test's runner (tests/support/motd_servers.py) starts on loopback: the page is
// fetched once and then taken from the cache, goes through the proxy when one is set
// (also one named by a ".pac" file), an error page is shown as the page, a server
// that never answers does not hold up the close, and the automatic countdown.
#include "ui/motd/win32/MsgOfTheDay.h"

#include <curl/curl.h>
#include <commdlg.h>
#include <gtest/gtest.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "resources/motd.h"
#include "tests/support/win32/DemoClients.h"
#include "tests/support/win32/SyntheticUser.h"
#include "tests/support/win32/WindowTestKit.h"
#include "ui/motd/MemoryDownloader.h"
#include "ui/motd/MotdCache.h"

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string text_of(HWND w) {
  const int n = GetWindowTextLengthA(w);
  std::string s(n + 1, '\0');
  GetWindowTextA(w, s.data(), n + 1);
  s.resize(n);
  return s;
}

class MsgOfTheDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = env("VANTRELL_TEST_HTTP");
    proxy_ = env("VANTRELL_TEST_PROXY");
    ASSERT_FALSE(server_.empty()) << "run through tests/support/motd_servers.py";
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "vantrell-motd-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount());
    CreateDirectoryA(folder_.c_str(), nullptr);
    cache_ = folder_ + "\\ravu_motd.html";
    before_ = counts();
  }
  void TearDown() override {
    dialog_.reset();
    window_test::pumpMessages();
    DeleteFileA(cache_.c_str());
    DeleteFileA((cache_ + ".url").c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  MotdSource source(const std::string& path) {
    MotdSource s;
    s.url = server_ + path;
    s.cachePath = cache_;
    return s;
  }

  // Opens the dialog (modeless, as a test can drive it) and waits for its page.
  HWND open(MotdSource s, bool automatic = false, bool waitForPage = true) {
    dialog_ = std::make_unique<MsgOfTheDay>(automatic, std::move(s));
    HWND w = dialog_->create(nullptr);
    if (!w) return nullptr;
    SetWindowPos(w, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    if (waitForPage) {
      EXPECT_TRUE(window_test::pumpUntil([&] { return dialog_->pageShown(); }, 30000));
    }
    return w;
  }

  std::string shown() { return text_of(dialog_->view().handle()); }

  // The close button clicked as a user clicks it: empty once the dialog went within
  // patience, else why not.
  std::string clickClose(HWND w, DWORD patienceMs) {
    SyntheticUser user;
    HWND button = GetDlgItem(w, IDC_MOTD_CLOSE);
    const bool done = user.act(
        [&](SyntheticUser& u) {
          RECT r;
          GetWindowRect(button, &r);
          u.click(SyntheticUser::middle(r));
          u.waitFor([&] { return !IsWindow(w); }, "the dialog to close", patienceMs);
        },
        w, patienceMs + 10000);
    return done ? std::string() : user.what();
  }

  // What the server and the proxy have seen since the test began (the servers serve
  // every test of this program): "page=N proxied=M ntlm=K".
  std::string stats() {
    const std::vector<int> now = counts(), &then = before_;
    if (now.size() != 3 || then.size() != 3) return "unreachable";
    return "page=" + std::to_string(now[0] - then[0]) + " proxied=" + std::to_string(now[1] - then[1]) +
           " ntlm=" + std::to_string(now[2] - then[2]);
  }
  std::vector<int> counts() {
    MemoryDownloader d(server_ + "/stats");
    int page = 0, proxied = 0, ntlm = 0;
    if (!d.setup() || d.perform() != 0 ||
        std::sscanf(d.bytes().c_str(), "page=%d proxied=%d ntlm=%d", &page, &proxied, &ntlm) != 3)
      return {};
    return {page, proxied, ntlm};
  }

  std::string server_, proxy_, folder_, cache_;
  std::vector<int> before_;
  std::unique_ptr<MsgOfTheDay> dialog_;
};

TEST_F(MsgOfTheDayTest, FetchedOnceThenServedFromTheCache) {
  ASSERT_TRUE(open(source("/motd.html")));
  EXPECT_TRUE(dialog_->outcome().ok);
  EXPECT_FALSE(dialog_->outcome().fromCache);
  const std::string first = shown();
  EXPECT_NE(first.find("Vantrell news"), std::string::npos) << first;
  EXPECT_NE(first.find("more news"), std::string::npos) << first;
  EXPECT_EQ(first.find("<b>"), std::string::npos) << "markup is never shown as text: " << first;
  EXPECT_EQ(stats(), "page=1 proxied=0 ntlm=0");

  ASSERT_TRUE(open(source("/motd.html")));
  EXPECT_TRUE(dialog_->outcome().fromCache);
  EXPECT_EQ(shown(), first);
  EXPECT_EQ(stats(), "page=1 proxied=0 ntlm=0") << "the second opening asks nobody";
}

TEST_F(MsgOfTheDayTest, AnotherAddressIsFetchedThoughThePageIsFresh) {
  ASSERT_TRUE(open(source("/motd.html")));
  ASSERT_TRUE(dialog_->outcome().ok);
  // The user names another page: the fresh copy of the first is not it.
  ASSERT_TRUE(open(source("/error")));
  EXPECT_FALSE(dialog_->outcome().fromCache);
  EXPECT_NE(shown().find("Server trouble"), std::string::npos) << shown();
  ASSERT_TRUE(open(source("/error")));
  EXPECT_TRUE(dialog_->outcome().fromCache);
}

// The page's link, clicked as a user clicks it, opens its address; a click on the
// text beside it opens nothing.
TEST_F(MsgOfTheDayTest, AClickOnALinkOpensItsAddress) {
  HWND w = open(source("/motd.html"));
  ASSERT_TRUE(w);
  std::vector<std::string> opened;
  dialog_->view().openLink = [&](const std::string& address) { opened.push_back(address); };
  HWND view = dialog_->view().handle();
  auto pointOf = [&](const wchar_t* text) {
    FINDTEXTW find{{0, -1}, text};
    const LRESULT at = SendMessageW(view, EM_FINDTEXTW, FR_DOWN, reinterpret_cast<LPARAM>(&find));
    EXPECT_GE(at, 0);
    POINTL p{};
    SendMessageA(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at + 2);
    return SyntheticUser::onScreen(view, POINT{p.x + 2, p.y + 5});
  };
  const POINT link = pointOf(L"more news"), plain = pointOf(L"Vantrell news");
  SyntheticUser user;
  const bool done = user.act(
      [&](SyntheticUser& u) {
        u.click(plain);
        u.click(link);
        u.waitFor([&] { return !opened.empty(); }, "the link to open");
      },
      w);
  ASSERT_TRUE(done) << user.what();
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.test/more"});
}

TEST_F(MsgOfTheDayTest, GoesThroughTheProxyWithItsCredentials) {
  MotdSource s = source("/motd.html");
  s.proxyEnabled = true;
  s.proxy = proxy_;
  s.proxyCredentials = "walter:secret";
  ASSERT_TRUE(open(s));
  ASSERT_TRUE(dialog_->outcome().ok) << dialog_->outcome().problem;
  EXPECT_NE(shown().find("Vantrell news"), std::string::npos);
  const bool ntlm = (curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_NTLM) != 0;
  EXPECT_TRUE(ntlm) << "the static libcurl offers NTLM proxy authentication";
  EXPECT_EQ(stats(), "page=1 proxied=1 ntlm=1");
}

TEST_F(MsgOfTheDayTest, GoesThroughTheProxyThatAPacFileNames) {
  MotdSource s = source("/motd.html");
  s.proxyEnabled = true;
  s.proxy = server_ + "/proxy.pac";
  ASSERT_TRUE(open(s));
  ASSERT_TRUE(dialog_->outcome().ok) << dialog_->outcome().problem;
  EXPECT_EQ(stats(), "page=1 proxied=1 ntlm=0");
}

TEST_F(MsgOfTheDayTest, AServerErrorPageIsShownAsThePage) {
  ASSERT_TRUE(open(source("/error")));
  EXPECT_EQ(dialog_->outcome().httpStatus, 500);
  EXPECT_NE(shown().find("Server trouble"), std::string::npos) << shown();
}

TEST_F(MsgOfTheDayTest, NoPageShowsALineThatSaysWhy) {
  MotdSource s = source("/motd.html");
  s.url = "http://127.0.0.1:1/motd.html";  // nobody listens there
  ASSERT_TRUE(open(s));
  EXPECT_FALSE(dialog_->outcome().ok);
  EXPECT_EQ(shown().rfind("The message of the day is not available (unable to retrieve URL: ", 0), 0u) << shown();
  EXPECT_EQ(GetFileAttributesA(cache_.c_str()), INVALID_FILE_ATTRIBUTES) << "no half page is left as a cache";
}

TEST_F(MsgOfTheDayTest, AServerThatNeverAnswersDoesNotHoldUpTheClose) {
  HWND w = open(source("/hang"), false, false);
  ASSERT_TRUE(w);
  // Far below the download's own time limits: only the cancel can close it this soon.
  EXPECT_EQ(clickClose(w, 5000), "");
  EXPECT_FALSE(dialog_->pageShown());
}

// A page of 4 MB (a download's most) of tiny runs and stray entity starts: read and
// converted on the worker, cut to the view's share, and the dialog still closes at a
// click. How long the dialog's thread took to show it is printed, not asserted.
TEST_F(MsgOfTheDayTest, AHugePageIsShownCutAndTheDialogStillAnswers) {
  std::string html;
  while (html.size() < (4u << 20)) html += "<b>a</b>&#<i>b</i>&";
  {
    FILE* f = std::fopen(cache_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(html.data(), 1, html.size(), f);
    std::fclose(f);
  }
  const MotdSource s = source("/motd.html");
  ASSERT_TRUE(MotdCache(cache_).remember(s.url));  // the page in place is that address's
  const DWORD start = GetTickCount();
  HWND w = open(s);
  ASSERT_TRUE(w);
  std::printf("a 4 MB page shown %lu ms after opening\n", GetTickCount() - start);
  EXPECT_TRUE(dialog_->outcome().fromCache);
  const std::string text = shown();
  EXPECT_NE(text.find(MotdPage::kCutNote), std::string::npos) << text.substr(0, 200);
  EXPECT_LT(text.size(), MotdPage::kMaxTextBytes * 2);
  EXPECT_EQ(clickClose(w, 10000), "");
}

TEST_F(MsgOfTheDayTest, TheAutomaticOpeningCountsDownAndClosesOnce) {
  HWND w = open(source("/motd.html"), true, false);
  ASSERT_TRUE(w);
  HWND button = GetDlgItem(w, IDC_MOTD_CLOSE);
  std::vector<std::string> labels{text_of(button)};
  int ends = 0;
  ASSERT_TRUE(window_test::pumpUntil(
      [&] {
        if (!IsWindow(w)) return true;
        const std::string now = text_of(button);
        if (now != labels.back()) labels.push_back(now);
        return false;
      },
      30000));
  // The end command arrives once; a second one would find no window.
  MSG msg;
  while (PeekMessageA(&msg, w, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ++ends;
  EXPECT_EQ(ends, 0);
  const std::vector<std::string> expected = {"close",     "close (9)", "close (8)", "close (7)", "close (6)", "close (5)",
                                             "close (4)", "close (3)", "close (2)", "close (1)"};
  EXPECT_EQ(labels, expected);
  EXPECT_TRUE(dialog_->pageShown());
}

// A game (democlient.exe, another program) and the main window's stand-in (the
// dialog's owner, a window of this program), for who has the keyboard.
struct GameAndMain {
  GameAndMain() {
    log = clients.file("game.log");
    if (!clients.found() || !clients.start("motd game", log, "400 300 500 400")) return;
    game = DemoClients::window(log);
    clients.own(game);
    main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }
  ~GameAndMain() {
    if (main) DestroyWindow(main);
  }
  bool ready() const { return game && main; }
  // The game got the key-down of this virtual key.
  bool typedIntoGame(WORD vk) const {
    char wparam[32];
    std::snprintf(wparam, sizeof wparam, " msg=0100 w=%08x", vk);
    for (const std::string& l : DemoClients::lines(log)) {
      if (l.find(wparam) != std::string::npos) return true;
    }
    return false;
  }
  POINT inGame() const {
    RECT g;
    GetWindowRect(game, &g);
    return POINT{g.left + 50, g.bottom - 50};
  }

  DemoClients clients;
  std::string log;
  HWND game = nullptr, main = nullptr;
};

// The message of the day's window once it shows its page; null if it never does.
HWND shownWithItsPage(SyntheticUser& user) {
  HWND shown = nullptr;
  user.waitFor([&] { return (shown = FindWindowA(nullptr, "vantrell: message of the day")) && IsWindowVisible(shown); },
               "the message of the day");
  user.waitFor([&] { return GetWindowTextLengthA(GetDlgItem(shown, IDC_MOTD_VIEW)) > 0; }, "the page");
  return user.failed() ? nullptr : shown;
}

// Opened at start while the player types into a game: the dialog comes up without
// taking the keyboard, and the game gets the next key; clicked into, the dialog has
// the keyboard, and when it then closes by itself the foreground goes back to the
// game, not to the program's main window.
TEST_F(MsgOfTheDayTest, OpenedAtStartItLeavesTheKeyboardWithTheGame) {
  GameAndMain g;
  ASSERT_TRUE(g.ready());
  SyntheticUser user;
  ASSERT_TRUE(user.act([&](SyntheticUser& u) {
    SetForegroundWindow(g.main);
    u.click(g.inGame());
    u.waitFor([&] { return GetForegroundWindow() == g.game; }, "the game to have the keyboard");
  })) << user.what();
  std::thread hand([&] {
    HWND shown = shownWithItsPage(user);
    if (!shown) return;
    if (GetForegroundWindow() != g.game) user.fail("the dialog took the foreground from the game");
    user.key('K');
    user.waitFor([&] { return g.typedIntoGame('K'); }, "the key typed into the game");
    RECT r;
    GetWindowRect(GetDlgItem(shown, IDC_MOTD_VIEW), &r);
    user.click(SyntheticUser::middle(r));
    user.waitFor([&] { return GetForegroundWindow() == shown; }, "the dialog to have the foreground once clicked");
    user.waitFor([&] { return !IsWindow(shown); }, "the dialog to close by itself");
    user.waitFor([&] { return GetForegroundWindow() == g.game; }, "the foreground back with the game");
    if (IsWindow(shown)) PostMessageA(shown, WM_COMMAND, IDC_MOTD_CLOSE, 0);
  });
  MsgOfTheDay(true, source("/motd.html"), 3000).runModal(g.main);
  hand.join();
  EXPECT_FALSE(user.failed()) << user.what();
  EXPECT_NE(GetForegroundWindow(), g.main);
}

}  // namespace
