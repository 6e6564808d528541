// The program update check against a local HTTP server of the test's own: the
// question, the download kept and its folder shown by a stand-in opener (the
// installer itself is never opened here), every failure's message, and the
// Tools menu's start-up switch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/app/menus.h"
#include "gui/app/program.h"
#include "core/settings/settings.h"
#include "support/http_test_server.h"
#include "support/main_window_fixture.h"
#include "support/scratch_folder.h"
#include "gui/ui/dialogs.h"
#include "device/update/update_client.h"
#include "gui/update/update_window.h"

namespace {

constexpr char kVersionPath[] = "/programator/KV512_511_version";
constexpr char kSetup350Path[] = "/programator/KV512_511_setup_3.5.0.exe";
constexpr char kProgressTitle[] = "Checking for updates...";

// Bytes that show a shifted or dropped piece: every position differs from its neighbours.
std::string installerBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string requestFor(uint16_t port, const std::string& path)
{
    return "GET http://127.0.0.1:" + std::to_string(port) + path + " HTTP/1.0\n\n";
}

// The progress window, also while it is hidden for the question.
GtkWidget* progressWindow()
{
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (title && std::string(title) == kProgressTitle) found = GTK_WIDGET(item->data);
    }
    g_list_free(toplevels);
    return found;
}

// What the progress window showed while the question was asked.
struct AtQuestion {
    bool asked = false;
    std::string question;
    bool progress_visible = true;
    double fraction = 0;
    std::string bar_text;
    int bar_width = 0;
    int bar_height = 0;
};

// Answers every question asked while it lives with Yes or No, noting what was
// on screen; it stops looking when it goes, so no answer is left for a later test.
class QuestionAnswer {
public:
    explicit QuestionAnswer(bool yes) : yes_(yes)
    {
        source_ = addScriptTick(kPeriodMs, [this] { return tryAnswer(this) == TRUE; });
    }
    ~QuestionAnswer() { g_source_remove(source_); }
    QuestionAnswer(const QuestionAnswer&) = delete;
    QuestionAnswer& operator=(const QuestionAnswer&) = delete;

    AtQuestion seen;

private:
    static constexpr unsigned kPeriodMs = 20;

    static gboolean tryAnswer(gpointer data)
    {
        auto* self = static_cast<QuestionAnswer*>(data);
        GtkWidget* dialog = findToplevel(GTK_TYPE_DIALOG);
        if (!dialog) return TRUE;
        AtQuestion& seen = self->seen;
        seen.asked = true;
        seen.question = labelText(findWidget(gtk_dialog_get_content_area(GTK_DIALOG(dialog)), GTK_TYPE_LABEL));
        if (GtkWidget* window = progressWindow()) {
            seen.progress_visible = gtk_widget_get_visible(window);
            GtkWidget* bar = findWidget(window, GTK_TYPE_PROGRESS_BAR);
            seen.fraction = gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar));
            seen.bar_text = gtk_progress_bar_get_text(GTK_PROGRESS_BAR(bar)) ?: "";
            requestedSize(bar, seen.bar_width, seen.bar_height);
        }
        gtk_button_clicked(GTK_BUTTON(findButton(dialog, self->yes_ ? "Yes" : "No")));
        return TRUE;
    }

    bool yes_;
    guint source_ = 0;
};

// A home with a Downloads folder, the settings in a scratch profile, and a
// stand-in `xdg-open` first in PATH that notes every path it is given, one a
// line, in "opened" beside it.
class UpdateTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        std::filesystem::create_directories(home.file("Downloads"));
        std::filesystem::create_directories(home.file("bin"));
        home.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        std::filesystem::permissions(home.file("bin/xdg-open"), std::filesystem::perms::owner_all);
        path.emplace("PATH", home.file("bin") + ":" + (std::getenv("PATH") ?: "/usr/bin:/bin"));
        setCheckUpdatesAtStartup(true);
    }

    void TearDown() override
    {
        setCheckUpdatesAtStartup(true);
        MainWindowTest::TearDown();
    }

    UpdateServer local() const { return {"127.0.0.1", server.port()}; }
    std::vector<std::string> downloads() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home.file("Downloads")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ScratchFolder home;
    EnvironmentOverride homeVariable{"HOME", home.path()};
    EnvironmentOverride configVariable{"XDG_CONFIG_HOME", home.file("config")};
    EnvironmentOverride profile{"USERPROFILE", home.path()};
    std::optional<EnvironmentOverride> path;
    HttpTestServer server;
};

struct OfferCase {
    const char* offered;
    const char* question;  // none: no update, nothing asked
};

TEST_F(UpdateTest, OnlyANewerVersionIsOffered)
{
    const OfferCase cases[] = {
        {"3.4.3", nullptr},
        {"3.4.4", "Version 3.04.4 is available.\nDo you want to download latest version?"},
        {"3.5.0", "Version 3.05.0 is available.\nDo you want to download latest version?"},
        {"4.0.0", "Version 4.00.0 is available.\nDo you want to download latest version?"},
        {"3.3.9", nullptr},
        {"2.9.9", nullptr},
    };
    ASSERT_TRUE(server.listening());
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.offered);
        server.serve(kVersionPath, versionReply(c.offered));
        const size_t before = server.requests().size();
        QuestionAnswer no(false);
        const AtQuestion& seen = no.seen;
        EXPECT_EQ(checkForUpdateAt(local()), std::nullopt) << "declining is no error";
        EXPECT_EQ(seen.asked, c.question != nullptr);
        if (c.question) {
            EXPECT_EQ(seen.question, c.question);
            EXPECT_FALSE(seen.progress_visible) << "the window is hidden while asking";
            EXPECT_EQ(seen.fraction, 1.0);
            EXPECT_EQ(seen.bar_text, "Checking for available version.");
            EXPECT_EQ(seen.bar_width, 400);
            EXPECT_EQ(seen.bar_height, 40);
        }
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1) << "a declined or missing update downloads nothing";
        EXPECT_EQ(requests.back(), requestFor(server.port(), kVersionPath));
        EXPECT_EQ(progressWindow(), nullptr);
        EXPECT_TRUE(downloads().empty());
    }
}

struct FailureCase {
    const char* name;
    ServedReply version;
    ServedReply installer;  // for 3.5.0, asked for after a Yes
    size_t requests;        // reached the server
};

TEST_F(UpdateTest, EveryFailureOfTheServerIsAnUpdateCheckError)
{
    const std::string body = installerBytes(100'000);
    const std::string padding = "X-Padding: " + std::string(4200, 'p') + "\r\n";
    const FailureCase cases[] = {
        {"version: lower-case content-length",
         {"HTTP/1.0 200 OK\r\ncontent-length: 13\r\n\r\nVERSION 3.5.0", ""}, {}, 1},
        {"version: head past the first 4,096 bytes",
         {"HTTP/1.0 200 OK\r\nContent-Length: 13\r\n" + padding + "\r\nVERSION 3.5.0", ""}, {}, 1},
        {"version: body only after the first receive", {"HTTP/1.0 200 OK\r\nContent-Length: 13\r\n\r\n", "VERSION 3.5.0"},
         {}, 1},
        {"version: redirect", {"HTTP/1.0 302 Found\r\nLocation: /x\r\nContent-Length: 13\r\n\r\nVERSION 3.5.0", ""}, {}, 1},
        {"version: no version in the body", {okReply("VERSION 3.5"), ""}, {}, 1},
        {"version: closed without a reply", {"", ""}, {}, 1},
        {"installer: closed before all bytes", versionReply("3.5.0"),
         {"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + body.substr(0, 20'000), ""}, 2},
        {"installer: lower-case content-length", versionReply("3.5.0"),
         {"HTTP/1.0 200 OK\r\ncontent-length: 100000\r\n\r\n" + body, ""}, 2},
        {"installer: not found", versionReply("3.5.0"), {"HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", ""}, 2},
        {"installer: longer than any installer", versionReply("3.5.0"),
         {"HTTP/1.0 200 OK\r\nContent-Length: 268435457\r\n\r\n" + body, ""}, 2},
    };
    ASSERT_TRUE(server.listening());
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(kVersionPath, c.version);
        server.serve(kSetup350Path, c.installer);
        const size_t before = server.requests().size();
        QuestionAnswer yes(true);
        EXPECT_EQ(checkForUpdateAt(local()), "Update check error.");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + c.requests);
        if (c.requests == 2) {
            EXPECT_EQ(yes.seen.question, "Version 3.05.0 is available.\nDo you want to download latest version?");
            EXPECT_EQ(requests.back(), requestFor(server.port(), kSetup350Path)) << "3.05.0 is asked for as 3.5.0";
        }
        EXPECT_TRUE(downloads().empty()) << "nothing under the installer's name, no part left behind";
        EXPECT_FALSE(std::filesystem::exists(home.file("bin/opened"))) << "nothing is opened";
        EXPECT_EQ(progressWindow(), nullptr);
    }
}

TEST_F(UpdateTest, NoServerNoConnection)
{
    EXPECT_EQ(checkForUpdateAt({"kvprog-update.invalid", 80}), "Cannot find kvprog-update.invalid.");
    uint16_t closedPort = 0;
    {
        HttpTestServer gone;
        closedPort = gone.port();
    }
    EXPECT_EQ(checkForUpdateAt({"127.0.0.1", closedPort}), "Cannot connect to server");
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(UpdateTest, SwitchedOffChecksNothing)
{
    server.serve(kVersionPath, versionReply("3.5.0"));
    setCheckUpdatesAtStartup(false);
    EXPECT_EQ(checkForUpdateAt(local()), std::nullopt);
    EXPECT_TRUE(server.requests().empty());
}

// The death test's child runs this test again from its start, in a process of
// its own: it takes the parent's folder from the environment, so that the
// parent sees the installer, the opener's notes and the text the child got.
std::string folderSharedWithChild()
{
    constexpr char kVariable[] = "KVTEST_UPDATE_SHARED";
    if (const char* shared = std::getenv(kVariable)) return shared;
    std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-update-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return "";
    ::setenv(kVariable, pattern.c_str(), 1);
    return pattern;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The installer is a Windows program that the desktop here could start through
// Wine, unchecked: it is kept, its folder shown, and the program goes on. The
// check runs in a child process, so that a program that ended instead fails
// the test rather than ending it.
TEST_F(UpdateTest, DownloadedInstallerIsNeverStartedItsFolderIsShownAndTheProgramGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kWentOn = 5;
    const std::string shared = folderSharedWithChild();
    ASSERT_FALSE(shared.empty());
    std::filesystem::create_directories(shared + "/Downloads");
    std::filesystem::create_directories(shared + "/bin");
    std::filesystem::copy_file(home.file("bin/xdg-open"), shared + "/bin/xdg-open",
                               std::filesystem::copy_options::overwrite_existing);
    EnvironmentOverride sharedHome("HOME", shared);
    EnvironmentOverride sharedPath("PATH", shared + "/bin:" + (std::getenv("PATH") ?: "/usr/bin:/bin"));
    const std::string body = installerBytes(300'000);

    EXPECT_EXIT(
        {
            HttpTestServer child;
            child.serve(kVersionPath, versionReply("3.5.0"));
            child.serve(kSetup350Path, {okReply(body), ""});
            QuestionAnswer yes(true);
            const std::optional<std::string> shown = checkForUpdateAt({"127.0.0.1", child.port()});
            std::ofstream(shared + "/shown") << (shown ? *shown : "<none>");
            // The opener runs on its own: its note is complete once it has ended.
            while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
            }
            std::exit(progressWindow() == nullptr && sharedUi().main_window ? kWentOn : 3);
        },
        testing::ExitedWithCode(kWentOn), "");

    const std::string folder = shared + "/Downloads";
    const std::string installer = folder + "/KV_Aktualizacja.exe";
    EXPECT_EQ(fileText(shared + "/shown"), "The installer was downloaded but not started.\nIt was saved in " + folder + ".");
    EXPECT_TRUE(fileText(installer) == body) << "every byte, in order";
    struct stat info{};
    ASSERT_EQ(::stat(installer.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(fileText(shared + "/bin/opened"), folder + "\n") << "the folder, once, and never the installer";

    std::error_code ignored;
    std::filesystem::remove_all(shared, ignored);
    ::unsetenv("KVTEST_UPDATE_SHARED");
}

// The Tools menu's last item, in a menu bar built for the test.
class UpdateSwitchTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        box = gtk_vbox_new(FALSE, 0);
        g_object_ref_sink(box);
        buildMenuBar(box, "");
        GtkWidget* bar = findWidget(box, GTK_TYPE_MENU_BAR);
        GList* menus = gtk_container_get_children(GTK_CONTAINER(bar));
        GtkWidget* tools = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menus->data));
        g_list_free(menus);
        GList* items = gtk_container_get_children(GTK_CONTAINER(tools));
        item = GTK_WIDGET(g_list_last(items)->data);
        g_list_free(items);
    }
    void TearDown() override
    {
        if (messageBoxOpen()) gtk_button_clicked(GTK_BUTTON(findButton(messageBoxWindow(), "OK")));
        gtk_widget_destroy(box);
        g_object_unref(box);
        UpdateTest::TearDown();
    }

    std::string label() const { return labelText(gtk_bin_get_child(GTK_BIN(item))); }
    int savedFlag() const
    {
        const std::string file = home.read(".kv512rc");
        return file.empty() ? -1 : file[0];
    }

    GtkWidget* box = nullptr;
    GtkWidget* item = nullptr;
};

// Once start-up has built its main window (the fixture's is `data`): what it left on screen.
gboolean reportStartUp(gpointer data)
{
    if (sharedUi().main_window == data) return TRUE;  // the check itself pumps events: still before the window
    std::fprintf(stderr, "message <%s>\n", messageBoxOpen() ? messageText().c_str() : "none");
    std::exit(0);
}

// Starts the program with a server at `port` offering the version, or none.
void startUpWithServerOffering(const char* offered, uint16_t port)
{
    std::optional<HttpTestServer> server;
    if (offered) {
        server.emplace(port);
        server->serve(kVersionPath, versionReply(offered));
    }
    addScriptTick(10, [window = sharedUi().main_window] { return reportStartUp(window) == TRUE; });
    char program[] = "kvprog";
    char option[] = "--lang";
    char english[] = "en";
    char* argv[] = {program, option, english, nullptr};
    runProgram(3, argv);
}

// Both parts ask this build's configured server (127.0.0.1, a port of its own),
// so they are one test: tests that run side by side cannot both listen there.
TEST_F(UpdateSwitchTest, TheConfiguredServerAtStartUpAndFromTheSwitch)
{
    const UpdateServer configured = configuredUpdateServer();
    ASSERT_EQ(configured.host, "127.0.0.1");

    // Start-up: the check's text is shown in the main window, nothing when there is no update.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, const char*> startUps[] = {
        {"3.4.3", "message <none>"},
        {nullptr, "message <Cannot connect to server>"},
    };
    for (const auto& [offered, shown] : startUps) {
        SCOPED_TRACE(shown);
        EXPECT_EXIT(startUpWithServerOffering(offered, configured.port), testing::ExitedWithCode(0), shown);
    }

    HttpTestServer atConfigured(configured.port);
    ASSERT_TRUE(atConfigured.listening()) << "port " << configured.port << " is taken";

    EXPECT_EQ(label(), "Do not check for updates at startup");
    atConfigured.serve(kVersionPath, versionReply("3.4.3"));
    EXPECT_EQ(checkForUpdate(), std::nullopt) << "the start-up check: no update, nothing to show";
    ASSERT_EQ(atConfigured.requests().size(), 1u);
    EXPECT_EQ(atConfigured.requests()[0], requestFor(configured.port, kVersionPath));

    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(label(), "Check for updates at startup");
    EXPECT_FALSE(checkUpdatesAtStartup());
    EXPECT_EQ(savedFlag(), 0);
    EXPECT_FALSE(messageBoxOpen()) << "turning it off checks nothing";
    EXPECT_EQ(atConfigured.requests().size(), 1u);

    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(label(), "Do not check for updates at startup");
    EXPECT_TRUE(checkUpdatesAtStartup());
    EXPECT_EQ(savedFlag(), 1);
    EXPECT_EQ(atConfigured.requests().size(), 2u) << "turning it on checks at once";
    EXPECT_EQ(messageText(), "You have the latest version of program.");

    // A declined download is told the same way; a failure by its own message.
    const std::pair<ServedReply, const char*> cases[] = {
        {versionReply("4.0.0"), "You have the latest version of program."},
        {{"HTTP/1.0 500 Oops\r\nContent-Length: 13\r\n\r\nVERSION 4.0.0", ""}, "Update check error."},
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        atConfigured.serve(kVersionPath, reply);
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        QuestionAnswer no(false);
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        EXPECT_EQ(messageText(), message);
    }
}

}  // namespace
