// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a desktop does to a window, done to the real program in a real window: resizes,
// minimising and restoring, unmapping and mapping, fullscreen and back, another window taking
// the focus and covering it, and the close button and SIGTERM. Through all of it the window
// shows what the headless runner shows for the same keys, every key typed into the window
// counts once, keys typed elsewhere do not count, and the program ends with status 0.
//
// Minimising and fullscreen need a window manager; these tests run one of their own (openbox)
// on the virtual screen and skip when it is not installed. One runs without any, where a
// fullscreen switch is asked for and not granted.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop_session.h"
#include "display/output/layout.h"
#include "support/files.h"

namespace ballistics::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// Room for the window at twice the picture's size with the window manager's frame around it.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

using testing::OnPath;

#define SKIP_WITHOUT_WINDOW_MANAGER()                                                 \
  SKIP_WITHOUT_DESKTOP_TOOLS();                                                       \
  if (!OnPath("openbox") || !OnPath("xclock"))                                        \
  GTEST_SKIP() << "openbox and xclock are not installed: minimising, fullscreen and " \
                  "the focus going elsewhere need a window manager and a second window"

// An X client of the test's own on the virtual screen (the window manager, a second
// window); it ends with the object.
class XClient {
 public:
  XClient(const std::vector<std::string>& command, const std::string& xDisplay) {
    pid_ = fork();
    if (pid_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("DISPLAY", xDisplay.c_str(), 1);
    // The other client's own messages are no part of the test; without /dev/null it says so.
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr) {
      _exit(127);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Whether it is still running; once it has ended it is reaped.
  bool Running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }
  ~XClient() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

 private:
  pid_t pid_ = -1;
};

// How long the window manager and the clock may take to come up on a loaded machine; the
// waits end as soon as they are up.
constexpr double kStartUpLimitSeconds = 120;

// Polls `condition` until it holds or `timeoutSeconds` pass.
bool Eventually(const std::function<bool()>& condition, double timeoutSeconds = 60) {
  const Clock::time_point start = Clock::now();
  while (!condition()) {
    if (std::chrono::duration<double>(Clock::now() - start).count() > timeoutSeconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string Tool(const DesktopSession& session, const std::vector<std::string>& command) {
  const std::optional<std::string> output = RunTool(command, session.XDisplay());
  if (!output) {
    std::string line;
    for (const std::string& word : command) line += " " + word;
    throw std::runtime_error("failed:" + line);
  }
  return *output;
}

struct Geometry {
  int Width = 0, Height = 0;
};

Geometry WindowSize(const DesktopSession& session, const std::string& window) {
  const std::string shell = Tool(session, {"xdotool", "getwindowgeometry", "--shell", window});
  auto value = [&](const std::string& name) {
    const std::size_t at = shell.find(name + "=");
    return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + name.size() + 1);
  };
  return {value("WIDTH"), value("HEIGHT")};
}

// Whether the window is mapped (shown, not minimised or unmapped).
bool Mapped(const DesktopSession& session) {
  const std::optional<std::string> found =
      RunTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(session.Pid())},
              session.XDisplay());
  return found && found->find(session.Window() + "\n") != std::string::npos;
}

// A desktop on the session's virtual screen: a window manager, and a clock as another window
// that takes the focus and lies over the program's window.
class Desktop {
 public:
  explicit Desktop(DesktopSession& session) : session_(session) {
    // The desktop number is the window manager's. A manager that ended before it got going
    // (its server turned it away) is started again.
    if (!Eventually(
            [&] {
              if (!manager_ || !manager_->Running()) {
                manager_.reset();
                manager_.emplace(std::vector<std::string>{"openbox", "--sm-disable"},
                                 session_.XDisplay());
              }
              return RunTool({"xdotool", "get_desktop"}, session_.XDisplay()).has_value();
            },
            kStartUpLimitSeconds)) {
      throw std::runtime_error("the window manager did not start");
    }
    // Before the program, so that taking the focus away costs no start-up. On a loaded
    // machine a clock may end before it shows (its server turned it away): start another.
    if (!Eventually(
            [&] {
              if (!clock_ || !clock_->Running()) {
                clock_.reset();
                clock_.emplace(std::vector<std::string>{"xclock", "-geometry", "400x400+200+200"},
                               session_.XDisplay());
              }
              const std::optional<std::string> found = RunTool(
                  {"xdotool", "search", "--onlyvisible", "--class", "xclock"}, session_.XDisplay());
              if (!found || found->empty()) return false;
              clockWindow_ = found->substr(0, found->find('\n'));
              return true;
            },
            kStartUpLimitSeconds)) {
      throw std::runtime_error("no clock window");
    }
  }

  // Starts the program; its window is managed once the manager can give it the focus.
  void Start(const std::string& program) {
    session_.Start(program);
    Activate();
  }

  void Minimise() {
    Tool(session_, {"xdotool", "windowminimize", "--sync", session_.Window()});
    if (!Eventually([&] { return !Mapped(session_); })) {
      throw std::runtime_error("the window was not minimised");
    }
  }

  // Raises the program's window and gives it the focus, as clicking on it would; this also
  // restores it when minimised.
  void Activate() {
    Retried({"xdotool", "windowactivate", "--sync", session_.Window()});
    WaitForFocus(session_.Window());
  }

  // Takes the window off the screen and puts it back without the window manager.
  void UnmapAndMap() {
    Retried({"xdotool", "windowunmap", "--sync", session_.Window()});
    Retried({"xdotool", "windowmap", "--sync", session_.Window()});
    Activate();
  }

  void ToggleFullscreen(const std::string& keys) {
    const Geometry before = WindowSize(session_, session_.Window());
    const bool toFull = before.Width != kScreenWidth || before.Height != kScreenHeight;
    session_.SendKeys({keys});
    if (!Eventually([&] {
          const Geometry now = WindowSize(session_, session_.Window());
          return toFull ? now.Width == kScreenWidth && now.Height == kScreenHeight
                        : now.Width != kScreenWidth || now.Height != kScreenHeight;
        })) {
      throw std::runtime_error(keys + " did not toggle fullscreen");
    }
  }

  // The clock is raised over the program's window and takes the focus; `keys` are typed while
  // it has it.
  void FocusElsewhere(const std::vector<std::string>& keys = {}) {
    // The clock asks for no keyboard focus of the window manager, so it is given it directly.
    Tool(session_, {"xdotool", "windowraise", clockWindow_});
    Tool(session_, {"xdotool", "windowfocus", "--sync", clockWindow_});
    WaitForFocus(clockWindow_);
    for (const std::string& key : keys) Tool(session_, {"xdotool", "key", key});
  }

 private:
  // A request about the window that a loaded machine now and then refuses while the window
  // manager is still busy with the window (just mapped, it has no desktop of its own yet):
  // asked again until it succeeds. Asking twice does no harm.
  void Retried(const std::vector<std::string>& command) {
    if (!Eventually([&] { return RunTool(command, session_.XDisplay()).has_value(); })) {
      Tool(session_, command);  // once more, failing with the command in the message
    }
  }

  void WaitForFocus(const std::string& window) {
    if (!Eventually([&] {
          return RunTool({"xdotool", "getwindowfocus"}, session_.XDisplay()).value_or("") ==
                 window + "\n";
        })) {
      throw std::runtime_error("window " + window + " did not get the focus");
    }
  }

  DesktopSession& session_;
  std::optional<XClient> manager_;
  std::optional<XClient> clock_;
  std::string clockWindow_;
};

// Keeps the last screenshot of a failed comparison for a look.
std::string Keep(const DesktopSession& session, const std::string& name, std::string difference) {
  if (!difference.empty()) {
    const std::string path =
        std::string(BALLISTICS_BINARY_DIR) + "/desktop-failures/faults-" + name + ".png";
    session.LastScreenshot().SavePng(path);
    difference = name + ": " + difference + "  (screenshot: " + path + ")";
  }
  return difference;
}

// Takes screenshots until the window shows `expected` pixel for pixel.
std::string WaitForSame(DesktopSession& session, const Screenshot& expected) {
  int wrong = -1;
  Screenshot shot;
  Eventually([&] {
    shot = session.TakeScreenshot();
    if (shot.Width != expected.Width || shot.Height != expected.Height) return false;
    wrong = 0;
    for (std::size_t i = 0; i < shot.Pixels.size(); ++i)
      wrong += shot.Pixels[i] != expected.Pixels[i];
    return wrong == 0;
  });
  if (wrong == 0) return {};
  return "the window shows " + std::to_string(shot.Width) + "x" + std::to_string(shot.Height) +
         " with " + std::to_string(wrong) + " pixels changed";
}

// --- The main menu: a wait for a key whose picture is known ----------------------------------

const runner::Result& MenuRun() {
  static const runner::Result result = runner::RunScript(R"(press Space
idle
screen menu
press Down
idle
screen solution
press Down
idle
screen help
press Down
idle
screen demonstration
press Up
idle
screen help-again
)");
  return result;
}

TEST(WindowFaults, MenuComesBackAfterEveryFaultAndEachArrowMovesOnce) {
  SKIP_WITHOUT_WINDOW_MANAGER();
  const runner::Result& headless = MenuRun();
  ASSERT_EQ(headless.Failed, 0);
  DesktopSession session(kScreenWidth, kScreenHeight);
  Desktop desktop(session);
  desktop.Start(kBallisticsProgram);
  auto shows = [&](const std::string& name) {
    return Keep(session, name, session.WaitForPicture(headless.Screens.at(name), 30));
  };
  session.SendKeys({"space"});
  ASSERT_EQ(shows("menu"), "");

  // A user dragging the frame: each size in turn, the last one a whole scale again. Below the
  // picture's size the reduction loses pixels, so there only the next size is compared.
  for (const Geometry size :
       {Geometry{900, 675}, {500, 640}, {1200, 500}, {320, 240}, {700, 1100}, {1280, 960}}) {
    session.Resize(size.Width, size.Height);
    if (size.Width < kSurfaceWidth || size.Height < kSurfaceHeight) continue;
    ASSERT_EQ(shows("menu"), "") << size.Width << "x" << size.Height;
  }
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("solution"), "");

  desktop.Minimise();
  desktop.Activate();
  ASSERT_EQ(shows("solution"), "") << "after minimising and restoring";
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("help"), "");

  desktop.ToggleFullscreen("F11");
  ASSERT_EQ(shows("help"), "") << "in fullscreen";
  EXPECT_EQ(session.LastScreenshot().Width, kScreenWidth);
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("demonstration"), "") << "in fullscreen";
  desktop.ToggleFullscreen("F11");
  ASSERT_EQ(shows("demonstration"), "") << "back in the window";
  // Alt+Enter is the window's as a whole: its Alt does not end the menu's wait either.
  desktop.ToggleFullscreen("alt+Return");
  ASSERT_EQ(shows("demonstration"), "") << "in fullscreen by Alt+Enter";
  desktop.ToggleFullscreen("alt+Return");
  ASSERT_EQ(shows("demonstration"), "") << "back in the window by Alt+Enter";

  // The clock covers part of the window and takes the keys typed meanwhile.
  desktop.FocusElsewhere({"Down", "Return", "space"});
  desktop.Activate();
  ASSERT_EQ(shows("demonstration"), "") << "after the focus came back";

  desktop.UnmapAndMap();
  ASSERT_EQ(shows("demonstration"), "") << "after unmapping and mapping";

  // Back with Alt still held, as after switching windows with Alt+Tab: that Alt was pressed for
  // the other window and does not start the screen saver.
  desktop.FocusElsewhere();
  Tool(session, {"xdotool", "keydown", "Alt_L"});
  desktop.Activate();
  Tool(session, {"xdotool", "keyup", "Alt_L"});
  ASSERT_EQ(shows("demonstration"), "") << "after the focus came back with Alt held";
  session.SendKeys({"Up"});
  ASSERT_EQ(shows("help-again"), "");

  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(20), 0) << session.ErrorOutput();
}

// After a resize or an expose the window shows a whole frame; the frames after it present
// only the rows that changed (the menu's selector), so any pixel the whole frame missed
// would stay wrong in the pictures compared here.
TEST(WindowFaults, PartialFramesAfterAResizeOrAnExposeLeaveNoStalePixels) {
  SKIP_WITHOUT_WINDOW_MANAGER();
  const runner::Result& headless = MenuRun();
  ASSERT_EQ(headless.Failed, 0);
  DesktopSession session(kScreenWidth, kScreenHeight);
  Desktop desktop(session);
  desktop.Start(kBallisticsProgram);
  auto shows = [&](const std::string& name) {
    return Keep(session, "partial-" + name, session.WaitForPicture(headless.Screens.at(name), 30));
  };
  session.SendKeys({"space"});
  ASSERT_EQ(shows("menu"), "");

  session.Resize(900, 675);  // a fractional scale: rows blend with their neighbours
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("solution"), "") << "after a resize to 900x675";

  session.Resize(1280, 960);
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("help"), "") << "after a resize back to 1280x960";

  // The clock lies over the window; raising the window again exposes what it covered.
  desktop.FocusElsewhere();
  desktop.Activate();
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("demonstration"), "") << "after an expose";

  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(20), 0) << session.ErrorOutput();
}

// Without a window manager nobody acts on a fullscreen request: the window keeps its size,
// and the picture stays laid out for that size, not for the screen's, going in and coming
// back. Each arrow after F11 is read only once F11 has been handled, so the picture it
// brings shows the layout after the switch (its whole frame, then the selector's rows alone).
TEST(WindowFaults, FullscreenNoWindowManagerGrantsKeepsThePictureLaidOutForTheWindowsSize) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const runner::Result& headless = MenuRun();
  ASSERT_EQ(headless.Failed, 0);
  DesktopSession session(1280, 1024);
  session.Start(kBallisticsProgram);
  auto shows = [&](const std::string& name) {
    return Keep(session, "ungranted-" + name,
                session.WaitForPicture(headless.Screens.at(name), 30));
  };
  session.SendKeys({"space"});
  ASSERT_EQ(shows("menu"), "");
  session.Resize(800, 600);
  ASSERT_EQ(shows("menu"), "");

  session.SendKeys({"F11", "Down"});
  EXPECT_EQ(shows("solution"), "") << "after F11";
  session.SendKeys({"Down"});
  EXPECT_EQ(shows("help"), "") << "after F11";
  session.SendKeys({"F11", "Down"});
  EXPECT_EQ(shows("demonstration"), "") << "after F11 back";
  session.SendKeys({"alt+Return", "Up"});
  EXPECT_EQ(shows("help-again"), "") << "after Alt+Enter";
  const Geometry size = WindowSize(session, session.Window());
  EXPECT_EQ(size.Width, 800);
  EXPECT_EQ(size.Height, 600);

  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(20), 0) << session.ErrorOutput();
}

// --- The title's rings: an animation whose end picture is known -------------------------------

const runner::Result& TitleRun() {
  static const runner::Result result = runner::RunScript("idle\nscreen title\n");
  return result;
}

TEST(WindowFaults, TitleRingsEndOnTheirPictureThoughTheWindowWasDisturbedMeanwhile) {
  SKIP_WITHOUT_WINDOW_MANAGER();
  ASSERT_EQ(TitleRun().Failed, 0);
  const runner::Snapshot& title = TitleRun().Screens.at("title");
  DesktopSession session(kScreenWidth, kScreenHeight);
  Desktop desktop(session);
  desktop.Start(kBallisticsProgram);

  // All of it while the rings grow (some six seconds).
  session.Resize(900, 675);
  desktop.Minimise();
  desktop.Activate();
  desktop.ToggleFullscreen("F11");
  desktop.ToggleFullscreen("F11");
  desktop.FocusElsewhere();
  desktop.Activate();
  desktop.UnmapAndMap();
  session.Resize(1280, 960);
  ASSERT_NE(ComparePicture(session.TakeScreenshot(), title), "")
      << "the rings were already drawn: nothing was done during the animation";

  EXPECT_EQ(Keep(session, "title", session.WaitForPicture(title, 60)), "");
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitForExit(20), 0) << session.ErrorOutput();
}

// --- The demonstration's pass and the practice run's distance entry ---------------------------

const runner::Result& PracticeRun() {
  static const runner::Result result = runner::RunScript(
      "press Space\nidle\nscreen menu\n"
      "press Down\nidle\npress Down\nidle\npress Down\nidle\nscreen demonstration-item\n"
      "press Enter\nidle\nscreen demonstration\n"
      "press Space\nidle\nscreen entry\n"
      "type \"1273\"\nidle\nscreen typed\n"
      "press Enter\nwait 60\nidle\nscreen verdict\n");
  return result;
}

TEST(WindowFaults, DemonstrationAndDistanceEntryKeepTheirPictureAndEveryDigitCountsOnce) {
  SKIP_WITHOUT_WINDOW_MANAGER();
  const runner::Result& headless = PracticeRun();
  ASSERT_EQ(headless.Failed, 0);
  ASSERT_NE(headless.Screens.at("verdict").Row(1).find("Вы попали!!!"), std::string::npos);
  DesktopSession session(kScreenWidth, kScreenHeight);
  Desktop desktop(session);
  desktop.Start(kBallisticsProgram);
  session.SendKeys({"space"});
  ASSERT_EQ(Keep(session, "practice-menu", session.WaitForPicture(headless.Screens.at("menu"), 30)),
            "");
  // One at a time: a key that comes while the last is still waiting to be read does not end
  // the menu's next wait.
  for (int down = 0; down < 3; ++down) {
    const Screenshot before = session.TakeScreenshot();
    session.SendKeys({"Down"});
    ASSERT_TRUE(Eventually([&] { return session.TakeScreenshot().Pixels != before.Pixels; }));
  }
  ASSERT_EQ(Keep(session, "practice-item",
                 session.WaitForPicture(headless.Screens.at("demonstration-item"), 30)),
            "");
  session.SendKeys({"Return"});

  // The pass (some five seconds) goes on through all of it.
  ASSERT_TRUE(Eventually([&] {
    return ComparePicture(session.TakeScreenshot(), headless.Screens.at("demonstration-item")) !=
           "";
  }));
  desktop.Minimise();
  desktop.Activate();
  desktop.ToggleFullscreen("F11");
  desktop.ToggleFullscreen("F11");
  desktop.FocusElsewhere();
  desktop.Activate();
  ASSERT_NE(CompareTopRow(session.TakeScreenshot(), headless.Screens.at("demonstration")), "")
      << "the pass had already ended: nothing was done during it";
  EXPECT_EQ(session.WaitForTopRow(headless.Screens.at("demonstration"), 60), "");

  // The finished picture is random; each fault must bring back the very same one.
  const Screenshot shown = session.TakeScreenshot();
  desktop.Minimise();
  desktop.Activate();
  EXPECT_EQ(WaitForSame(session, shown), "") << "after minimising and restoring";
  desktop.FocusElsewhere();
  desktop.Activate();
  EXPECT_EQ(WaitForSame(session, shown), "") << "after the clock covered it";
  desktop.ToggleFullscreen("F11");
  desktop.ToggleFullscreen("F11");
  EXPECT_EQ(WaitForSame(session, shown), "") << "after fullscreen and back";

  session.SendKeys({"space"});
  ASSERT_EQ(session.WaitForTopRow(headless.Screens.at("entry"), 30), "");
  session.SendKeys({"1"});
  session.Resize(700, 500);
  session.Resize(1280, 960);
  session.SendKeys({"2"});
  desktop.Minimise();
  desktop.Activate();
  session.SendKeys({"7"});
  desktop.ToggleFullscreen("F11");
  desktop.FocusElsewhere({"9", "BackSpace", "Return"});
  desktop.Activate();
  desktop.ToggleFullscreen("alt+Return");
  session.SendKeys({"3"});
  EXPECT_EQ(session.WaitForTopRow(headless.Screens.at("typed"), 30), "");
  session.SendKeys({"Return"});
  EXPECT_EQ(session.WaitForTopRow(headless.Screens.at("verdict"), 120), "");
  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(20), 0) << session.ErrorOutput();
}

// --- Keys, exactly: the key probe prints every press the window hands on ----------------------

TEST(WindowFaults, EachKeyTypedIntoTheWindowCountsOnceAndNoneTypedElsewhere) {
  SKIP_WITHOUT_WINDOW_MANAGER();
  DesktopSession session(kScreenWidth, kScreenHeight);
  Desktop desktop(session);
  desktop.Start(kKeyProbeProgram);
  ASSERT_EQ(session.ReadLine(30), "ready") << session.ErrorOutput();

  session.SendKeys({"1"});
  session.Resize(900, 675);
  session.Resize(400, 300);
  session.SendKeys({"2"});
  desktop.Minimise();
  desktop.Activate();
  session.SendKeys({"3"});
  desktop.ToggleFullscreen("F11");
  session.SendKeys({"4"});
  desktop.ToggleFullscreen("alt+Return");
  desktop.UnmapAndMap();
  // Alt alone is a press without a key still, and so is Alt held and let go around Shift.
  session.SendKeys({"5", "Alt_L", "alt+shift"});
  desktop.FocusElsewhere({"6", "Down", "Shift_L", "Return"});
  desktop.Activate();
  session.SendKeys({"7"});
  // Back with Alt still held, as after switching windows with Alt+Tab: the Alt was pressed
  // for the other window.
  desktop.FocusElsewhere();
  Tool(session, {"xdotool", "keydown", "Alt_L"});
  desktop.Activate();
  Tool(session, {"xdotool", "keyup", "Alt_L"});
  session.SendKeys({"8", "F9"});

  std::vector<std::string> presses;
  while (const std::optional<std::string> line = session.ReadLine(20)) {
    if (*line == "press 00 43") break;
    presses.push_back(*line);
  }
  EXPECT_EQ(presses,
            (std::vector<std::string>{"press 31", "press 32", "press 33", "press 34", "press 35",
                                      "press", "press", "press", "press 37", "press 38"}));
  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(20), 0) << session.ErrorOutput();
}

// --- Ways out: the close button and SIGTERM, during animations and waits ----------------------

enum class Moment {
  TitleRings,
  Menu,
  ScreenSaver,
  DemonstrationPass,
  MinimisedMenu,
  FullscreenPass
};
enum class Way { CloseButton, Terminate };

struct ExitCase {
  const char* Name;
  Moment When;
  Way How;
};

const ExitCase kExitCases[] = {
    {"CloseDuringTitleRings", Moment::TitleRings, Way::CloseButton},
    {"TermDuringTitleRings", Moment::TitleRings, Way::Terminate},
    {"CloseInMenu", Moment::Menu, Way::CloseButton},
    {"TermInMenu", Moment::Menu, Way::Terminate},
    {"CloseDuringScreenSaver", Moment::ScreenSaver, Way::CloseButton},
    {"TermDuringScreenSaver", Moment::ScreenSaver, Way::Terminate},
    {"CloseDuringDemonstration", Moment::DemonstrationPass, Way::CloseButton},
    {"TermDuringDemonstration", Moment::DemonstrationPass, Way::Terminate},
    {"CloseMinimisedMenu", Moment::MinimisedMenu, Way::CloseButton},
    {"TermMinimisedMenu", Moment::MinimisedMenu, Way::Terminate},
    {"CloseDuringFullscreenDemonstration", Moment::FullscreenPass, Way::CloseButton},
    {"TermDuringFullscreenDemonstration", Moment::FullscreenPass, Way::Terminate},
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.Name; }

class WindowExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(WindowExit, EndsWithStatusZero) {
  SKIP_WITHOUT_WINDOW_MANAGER();
  const ExitCase& c = GetParam();
  const runner::Result& headless = PracticeRun();
  ASSERT_EQ(headless.Failed, 0);
  DesktopSession session(kScreenWidth, kScreenHeight);
  Desktop desktop(session);
  desktop.Start(kBallisticsProgram);
  auto leaves = [&](const runner::Snapshot& picture) {
    return Eventually([&] { return ComparePicture(session.TakeScreenshot(), picture) != ""; });
  };
  if (c.When != Moment::TitleRings) {
    session.SendKeys({"space"});
    ASSERT_EQ(session.WaitForPicture(headless.Screens.at("menu"), 30), "");
  }
  switch (c.When) {
    case Moment::TitleRings:
    case Moment::Menu:
      break;
    case Moment::ScreenSaver:
      session.SendKeys({"Shift_L"});
      ASSERT_TRUE(leaves(headless.Screens.at("menu")));
      break;
    case Moment::MinimisedMenu:
      desktop.Minimise();
      break;
    case Moment::FullscreenPass:
      desktop.ToggleFullscreen("F11");
      [[fallthrough]];
    case Moment::DemonstrationPass:
      for (int down = 0; down < 3; ++down) {
        const Screenshot before = session.TakeScreenshot();
        session.SendKeys({"Down"});
        ASSERT_TRUE(Eventually([&] { return session.TakeScreenshot().Pixels != before.Pixels; }));
      }
      session.SendKeys({"Return"});
      ASSERT_TRUE(leaves(headless.Screens.at("demonstration-item")));
      break;
  }
  if (c.How == Way::CloseButton) {
    session.CloseWindow();
  } else {
    session.Signal(SIGTERM);
  }
  EXPECT_EQ(session.WaitForExit(20), 0) << session.ErrorOutput();
  EXPECT_EQ(session.ErrorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(WindowFaults, WindowExit, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- The display lost: the X server killed, the window destroyed by another program ---------

enum class Loss { ServerKilled, WindowDestroyed };

struct LossCase {
  const char* Name;
  Moment When;  // TitleRings, Menu or DemonstrationPass
  Loss What;
};

const LossCase kLossCases[] = {
    {"ServerKilledDuringTitleRings", Moment::TitleRings, Loss::ServerKilled},
    {"ServerKilledInMenu", Moment::Menu, Loss::ServerKilled},
    {"ServerKilledDuringDemonstration", Moment::DemonstrationPass, Loss::ServerKilled},
    {"WindowDestroyedDuringTitleRings", Moment::TitleRings, Loss::WindowDestroyed},
    {"WindowDestroyedInMenu", Moment::Menu, Loss::WindowDestroyed},
    {"WindowDestroyedDuringDemonstration", Moment::DemonstrationPass, Loss::WindowDestroyed},
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.Name; }

class LostDisplay : public ::testing::TestWithParam<LossCase> {};

TEST_P(LostDisplay, EndsWithOneLineOfItsOwnAndStatusOne) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const LossCase& c = GetParam();
  const runner::Result& headless = PracticeRun();
  ASSERT_EQ(headless.Failed, 0);
  DesktopSession session(kScreenWidth, kScreenHeight);
  session.Start(kBallisticsProgram);
  if (c.When != Moment::TitleRings) {
    session.SendKeys({"space"});
    ASSERT_EQ(session.WaitForPicture(headless.Screens.at("menu"), 30), "");
  }
  if (c.When == Moment::DemonstrationPass) {
    session.SendKeys({"Down", "Down", "Down"});
    ASSERT_EQ(session.WaitForPicture(headless.Screens.at("demonstration-item"), 30), "");
    session.SendKeys({"Return"});
    ASSERT_TRUE(Eventually([&] {
      return ComparePicture(session.TakeScreenshot(), headless.Screens.at("demonstration-item")) !=
             "";
    }));
  }
  const std::string server = session.XDisplay();
  if (c.What == Loss::ServerKilled) {
    session.KillServer();
  } else {
    session.DestroyWindow();
  }
  EXPECT_EQ(session.WaitForExit(20), 1);
  EXPECT_EQ(session.ErrorOutput(),
            c.What == Loss::ServerKilled
                ? "lost the display: the connection to the X server " + server + " was broken\n"
                : "lost the display: the window was destroyed from outside\n");
}

INSTANTIATE_TEST_SUITE_P(WindowFaults, LostDisplay, ::testing::ValuesIn(kLossCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ballistics::desktop
