// The live monitors against the simulated device: the diagnostics window, the
// signal monitor and the alarm memory, opened from the button area, refreshed
// by the main loop and closed with the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/monitors/alarm_memory_window.h"
#include "gui/monitors/diagnostics_window.h"
#include "gui/monitors/signal_monitor.h"
#include "sim/sim_monitors.h"
#include "support/case_names.h"
#include "support/comma_locale.h"
#include "support/main_window_fixture.h"
#include "support/ui_helpers.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/session_windows.h"
#include "support/window_widgets.h"
#include "device/link/unit_state.h"

namespace {

// Command codes compared against the simulator's recorded traffic by commandsWithCode. The tests
// only check equality, so each value must match the code the program sends for that request.
constexpr uint8_t kSignalRequest = 0x08;
constexpr uint8_t kShortRead = 0x05;
constexpr uint8_t kShortWrite = 0x06;

// Channels are 16-bit, as in GdkColor. The defaulted == lets std::optional<Rgb> go straight into
// EXPECT_EQ, where std::nullopt means no override was set.
struct Rgb {
    uint16_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Reads the widget's modifier style, not its resolved style. It returns nullopt unless the base
// colour flag for the normal state is set, so an entry that was never given a base colour compares
// equal to std::nullopt and not to black.
std::optional<Rgb> modifiedBase(GtkWidget* widget)
{
    GtkRcStyle* style = gtk_widget_get_modifier_style(widget);
    if (!(style->color_flags[GTK_STATE_NORMAL] & GTK_RC_BASE))
        return std::nullopt;
    const GdkColor& c = style->base[GTK_STATE_NORMAL];
    return Rgb{c.red, c.green, c.blue};
}

// Same as modifiedBase, but for the background of the insensitive state. The signal indicators are
// insensitive, so this is the override their colour is checked through.
std::optional<Rgb> insensitiveBackground(GtkWidget* widget)
{
    GtkRcStyle* style = gtk_widget_get_modifier_style(widget);
    if (!(style->color_flags[GTK_STATE_INSENSITIVE] & GTK_RC_BG))
        return std::nullopt;
    const GdkColor& c = style->bg[GTK_STATE_INSENSITIVE];
    return Rgb{c.red, c.green, c.blue};
}

constexpr Rgb kGreen{0, 65535, 0};
constexpr Rgb kRed{65535, 0, 0};

// Copies the child list into a vector in container order and frees only the GList. Callers can
// then index with at(), which throws on a short row instead of walking a freed list; the layout
// tests rely on that order.
std::vector<GtkWidget*> children(GtkWidget* container)
{
    std::vector<GtkWidget*> found;
    GList* list = gtk_container_get_children(GTK_CONTAINER(container));
    for (GList* item = list; item; item = item->next)
        found.push_back(GTK_WIDGET(item->data));
    g_list_free(list);
    return found;
}

std::string entryText(GtkWidget* entry)
{
    return gtk_entry_get_text(GTK_ENTRY(entry));
}

// Returns copies, so the result stays valid after later passes add traffic. Callers usually run
// simClearTraffic first, so that only commands sent since then are counted.
std::vector<SimCommand> commandsWithCode(uint8_t code)
{
    std::vector<SimCommand> found;
    for (const SimCommand& c : simCommands())
        if (c.code == code)
            found.push_back(c);
    return found;
}

class MonitorsTest : public MainWindowTest {
protected:
    // A failed ASSERT here returns only from this helper; gtest records the failure, but the test
    // body goes on.
    void connect(const SimIdentity& identity = SimIdentity())
    {
        simAddDevice(identity);
        ASSERT_TRUE(connectDevice());
    }

    // Looks the button up by its label in the connected UI's button area. gtk_button_clicked emits
    // the same signal a real click would.
    static void press(const char* label)
    {
        GtkWidget* button = findButton(connectedUi().button_area, label);
        ASSERT_NE(button, nullptr) << label;
        gtk_button_clicked(GTK_BUTTON(button));
    }

    // The six rows of the diagnostics window: {name entry, value entry}.
    static std::vector<std::pair<GtkWidget*, GtkWidget*>> diagnosticsRows()
    {
        // Walks window → single child column → rows, taking each row's first two children. Rows
        // come back in container order, so index 0 is the first name listed in
        // DiagnosticsRowsHaveTheirFixedNames and index 5 is the supply voltage.
        std::vector<std::pair<GtkWidget*, GtkWidget*>> rows;
        GtkWidget* column = gtk_bin_get_child(GTK_BIN(diagnosticsWindow()));
        for (GtkWidget* row : children(column)) {
            const std::vector<GtkWidget*> cells = children(row);
            rows.emplace_back(cells.at(0), cells.at(1));
        }
        return rows;
    }
};

// ---- diagnostics ----

TEST_F(MonitorsTest, DiagnosticsRowsHaveTheirFixedNames)
{
    connect();
    press("Diagnostics");
    ASSERT_NE(diagnosticsWindow(), nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(diagnosticsWindow())), "Diagnostics");
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(diagnosticsWindow())));
    // The order matters: later tests reach rows by index, for example row 1 for CSQ and row 5 for
    // the voltage.
    const std::vector<std::string> expected{"GSM Registered 0/1", "GSM CSQ [20-31 ok]", "GPS HDOP [<35 ok]",
                                            "GPS longitude",      "GPS latitude",       "Supply voltage"};
    const auto rows = diagnosticsRows();
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entryText(rows[i].first), expected[i]);
        int width = 0, height = 0;
        requestedSize(rows[i].first, width, height);
        // These are requested sizes, not allocations, so they hold even before the window is
        // mapped.
        EXPECT_EQ(width, 200);
        requestedSize(rows[i].second, width, height);
        EXPECT_EQ(width, 230);
        EXPECT_EQ(entryText(rows[i].second), "");  // nothing until a code-15 frame
    }
}

// values go to the simulator, texts are the six expected value entries, and colours cover only the
// first three rows. Rows 3 to 5 must carry no base override at all.
struct DiagnosticsCase {
    const char* what;
    SimDiagnostics values;
    std::array<const char*, 6> texts;
    std::array<Rgb, 3> colours;
};

TEST_F(MonitorsTest, DiagnosticsShowEachFrameWithItsColours)
{
    // Floats print with six decimals of the float actually stored, so 21.0122f shows as
    // "21.012199". The voltage is rounded to two places: 12.345f gives "12.35" and 9.999f gives
    // "10.00". As these cases expect, HDOP 34 is green and 35 red, CSQ 19 is green while 18 and 99
    // are red, and registered 0 is red.
    const DiagnosticsCase cases[] = {
        {"all good, CSQ 19, HDOP 34",
         {1, 19, 34, 21.0122f, 52.2297f, 12.345f},
         {"1", "19", "34", "21.012199", "52.229698", "12.35"},
         {kGreen, kGreen, kGreen}},
        {"not registered, CSQ 18, HDOP 0",
         {0, 18, 0, -3.5f, 0.0f, 9.999f},
         {"0", "18", "0", "-3.500000", "0.000000", "10.00"},
         {kRed, kRed, kRed}},
        {"CSQ 99 unknown, HDOP 35",
         {1, 99, 35, 0.0f, 0.0f, 14.4f},
         {"1", "99", "35", "0.000000", "0.000000", "14.40"},
         {kGreen, kRed, kRed}},
    };
    connect();
    press("Diagnostics");
    simSendDiagnosticsEvery(1);
    for (const DiagnosticsCase& c : cases) {
        SCOPED_TRACE(c.what);
        simSetDiagnostics(c.values);
        const auto rows = diagnosticsRows();
        // Waits on the voltage row because its text differs in each case ("12.35", "10.00",
        // "14.40"). The wait therefore ends only once this case's frame has been shown, not on a
        // leftover from the previous case.
        ASSERT_TRUE(runPassesUntil([&] { return entryText(rows[5].second) == c.texts[5]; }, 10));
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(entryText(rows[i].second), c.texts[i]) << "row " << i;
        for (size_t i = 0; i < c.colours.size(); ++i)
            EXPECT_EQ(modifiedBase(rows[i].second), c.colours[i]) << "row " << i;
        for (size_t i = 3; i < rows.size(); ++i)
            EXPECT_EQ(modifiedBase(rows[i].second), std::nullopt) << "row " << i;
    }
}

TEST_F(MonitorsTest, DiagnosticsKeepTheirValuesThroughOtherAndShortFrames)
{
    connect();
    press("Diagnostics");
    // The values are set before frames are enabled, so the first frame shown already carries them.
    simSetDiagnostics({1, 25, 7, 1.0f, 2.0f, 12.0f});
    simSendDiagnosticsEvery(1);
    const auto rows = diagnosticsRows();
    ASSERT_TRUE(runPassesUntil([&] { return entryText(rows[1].second) == "25"; }, 10));
    // Periodic frames are stopped and a few passes run so that no further good frame can land. Any
    // change after this point could only come from the frames queued below.
    simSendDiagnosticsEvery(0);
    runPasses(3);

    std::vector<uint8_t> cut = simDiagnosticsData({0, 5, 50, 9.0f, 9.0f, 9.0f});
    cut.pop_back();  // 15 bytes: the voltage is not all there
    simQueueFrame(15, cut);
    // Frames with other codes, filled with values that would change every row if they were read as
    // diagnostics.
    simQueueFrame(9, std::vector<uint8_t>(10, 0xFF));
    simQueueFrame(6, {0x80, 0x03, 1, 2, 3});
    runPasses(6);
    EXPECT_EQ(entryText(rows[0].second), "1");
    EXPECT_EQ(entryText(rows[1].second), "25");
    EXPECT_EQ(entryText(rows[5].second), "12.00");
    // The colour must also survive the ignored frames, not just the text.
    EXPECT_EQ(modifiedBase(rows[1].second), kGreen);
    // It sends nothing of its own.
    EXPECT_TRUE(commandsWithCode(kSignalRequest).empty());
}

// The toolkit takes LC_NUMERIC from a Polish or German environment; the
// device's numbers keep their point whatever the UI language.
TEST_F(MonitorsTest, DiagnosticsShowAPointUnderACommaLocale)
{
    // Held for the whole test, so every frame is formatted while the comma locale is in force.
    const CommaNumericLocale comma;
    connect();
    press("Diagnostics");
    simSetDiagnostics({1, 25, 7, 21.0122f, -3.5f, 12.345f});
    simSendDiagnosticsEvery(1);
    const auto rows = diagnosticsRows();
    ASSERT_TRUE(runPassesUntil([&] { return entryText(rows[1].second) == "25"; }, 10));
    EXPECT_EQ(entryText(rows[3].second), "21.012199");
    EXPECT_EQ(entryText(rows[4].second), "-3.500000");
    EXPECT_EQ(entryText(rows[5].second), "12.35");
}

// ---- signal monitor ----

TEST_F(MonitorsTest, SignalMonitorHasTwoGridsOfFiveColumnsOfEight)
{
    connect();
    press("Signal monitor");
    ASSERT_NE(signalMonitorWindow(), nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(signalMonitorWindow())), "Signal monitor");
    // 80 signals: two grids of five columns of eight.
    for (int signal = 0; signal < 80; ++signal) {
        SCOPED_TRACE(signal);
        GtkWidget* indicator = signalIndicator(signal);
        ASSERT_NE(indicator, nullptr);
        EXPECT_FALSE(gtk_widget_is_sensitive(indicator));
        int width = 0, height = 0;
        requestedSize(indicator, width, height);
        EXPECT_EQ(width, 160);
        EXPECT_EQ(height, 25);
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(indicator));
        GtkRcStyle* labelStyle = gtk_widget_get_modifier_style(label);
        // Every label carries an explicit foreground override for the insensitive state with all
        // three channels zero.
        EXPECT_TRUE(labelStyle->color_flags[GTK_STATE_INSENSITIVE] & GTK_RC_FG);
        EXPECT_EQ(labelStyle->fg[GTK_STATE_INSENSITIVE].red | labelStyle->fg[GTK_STATE_INSENSITIVE].green |
                      labelStyle->fg[GTK_STATE_INSENSITIVE].blue,
                  0);
        // Column i of a grid holds eight consecutive signals, row j the j-th of them.
        const int inGrid = signal % 40;
        GtkWidget* column = gtk_widget_get_parent(indicator);
        GtkWidget* grid = gtk_widget_get_parent(column);
        EXPECT_EQ(children(column).at(static_cast<size_t>(inGrid % 8)), indicator);
        EXPECT_EQ(children(grid).at(static_cast<size_t>(inGrid / 8)), column);
        EXPECT_EQ(children(grid).size(), 5u);
        // An indicator shares signal 0's grid exactly when it is one of the first 40.
        EXPECT_EQ(grid == gtk_widget_get_parent(gtk_widget_get_parent(signalIndicator(0))), signal < 40);
    }
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(signalIndicator(0)))), "LOCK");
    // Signal 25 has no name, so its label is empty.
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(signalIndicator(25)))), "");
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(signalIndicator(79)))), "STATUS2-");
}

// The indicators' style is bound to their names: an indicator it misses keeps
// the room of its focus line and inner border, and the longest names no longer fit.
TEST_F(MonitorsTest, SignalIndicatorsGiveTheirFocusRoomToTheName)
{
    connect();
    press("Signal monitor");
    // These are the first and last indicator of each grid.
    for (int signal : {0, 39, 40, 79}) {
        SCOPED_TRACE(signal);
        GtkWidget* indicator = signalIndicator(signal);
        ASSERT_NE(indicator, nullptr);
        gint focusLine = -1, focusPadding = -1;
        GtkBorder* inner = nullptr;
        // gtk_widget_style_get hands back a newly allocated GtkBorder for "inner-border", which
        // the test frees with gtk_border_free.
        gtk_widget_style_get(indicator, "focus-line-width", &focusLine, "focus-padding", &focusPadding,
                             "inner-border", &inner, nullptr);
        EXPECT_EQ(focusLine, 0);
        EXPECT_EQ(focusPadding, 0);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->left + inner->right + inner->top + inner->bottom, 0);
        gtk_border_free(inner);
    }
}

TEST_F(MonitorsTest, SignalMonitorPaintsSetBitsAndClearsTheRest)
{
    connect();
    // Ten status bytes, where bit n of byte k is signal 8k+n. Byte 0 = 0x01 is signal 0 and byte 9
    // = 0x80 is signal 79.
    simSetSignals({0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x80});
    press("Signal monitor");
    ASSERT_TRUE(runPassesUntil([] { return insensitiveBackground(signalIndicator(0)).has_value(); }, 10));
    // 0xCD widened to 16 bits is 0xCDCD; see signalColour.
    EXPECT_EQ(insensitiveBackground(signalIndicator(0)), (Rgb{0xCDCD, 0, 0}));       // LOCK
    EXPECT_EQ(insensitiveBackground(signalIndicator(79)), (Rgb{0x1E1E, 0x9090, 0xFFFF}));  // STATUS2-
    for (int signal = 1; signal < 79; ++signal)
        EXPECT_EQ(insensitiveBackground(signalIndicator(signal)), std::nullopt) << signal;

    // Signal 25 has no name: its empty indicator is coloured all the same.
    simSetSignals({0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(runPassesUntil([] { return insensitiveBackground(signalIndicator(25)).has_value(); }, 10));
    EXPECT_EQ(insensitiveBackground(signalIndicator(25)), (Rgb{0, 0, 0}));
    // Indicators whose bit went from set to clear lose their override rather than being painted a
    // "clear" colour.
    EXPECT_EQ(insensitiveBackground(signalIndicator(0)), std::nullopt);
    EXPECT_EQ(insensitiveBackground(signalIndicator(79)), std::nullopt);

    // No replies, a short status and other frames leave the colours as they are.
    simSetSignalReplies(false);
    runPasses(3);
    // Both frames arrive while no signal reply comes back. Neither may be taken as a status.
    simQueueFrame(9, {0xFF, 0xFF, 0xFF});
    simQueueFrame(15, simDiagnosticsData({}));
    runPasses(4);
    EXPECT_EQ(insensitiveBackground(signalIndicator(25)), (Rgb{0, 0, 0}));
    EXPECT_EQ(insensitiveBackground(signalIndicator(0)), std::nullopt);
}

// Every signal's colour, written out here rather than taken from the
// program's table; the nameless slots light black.
constexpr std::array<uint32_t, 80> kSignalColours{
    0xCD0000, 0x00CD00, 0x008B00, 0xFF0000, 0xEEEE00, 0xEEEE00, 0xFFA54F, 0xEE9A49,  // 0-7
    0xCAE1FF, 0xBCD2EE, 0xBFEFFF, 0xB2DFEE, 0x00BFFF, 0x63B8FF, 0x5CACEE, 0x7FFFD4,  // 8-15
    0xFF0000, 0xEE0000, 0xFFFF00, 0x00FF7F, 0xFF0000, 0x00FF7F, 0x1E90FF, 0xEE9A00,  // 16-23
    0xFF7256, 0x000000, 0xEE6A50, 0xFFA07A, 0x000000, 0xCD8162, 0x000000, 0x000000,  // 24-31
    0xFF7F00, 0xCDB5CD, 0x00F5FF, 0xFF0000, 0xFF0000, 0x00BFFF, 0xEEEE00, 0xCDCD00,  // 32-39
    0xFFFACD, 0xEEE9BF, 0xFFF8DC, 0xEEE8CD, 0x000000, 0x000000, 0x000000, 0x000000,  // 40-47
    0xBBFFFF, 0x000000, 0x96CDCD, 0x668B8B, 0x000000, 0x8EE5EE, 0x000000, 0x53868B,  // 48-55
    0xCD0000, 0x00CD00, 0x008B00, 0x000000, 0x00CD66, 0x008B45, 0xFF7256, 0xEE6A50,  // 56-63
    0xBBFFFF, 0xAEEEEE, 0x96CDCD, 0x668B8B, 0x98F5FF, 0x000000, 0x000000, 0x53868B,  // 64-71
    0x000000, 0x000000, 0x000000, 0x90EE90, 0x7CCD7C, 0x00CD00, 0x00CD00, 0x1E90FF,  // 72-79
};

// Multiplying an 8-bit channel by 257 repeats it into 16 bits. For example, 0x1E90FF gives
// {0x1E1E, 0x9090, 0xFFFF}, as checked for signal 79. There is no bounds check, so signal must be
// in 0..79.
Rgb signalColour(int signal)
{
    const uint32_t rgb = kSignalColours[static_cast<size_t>(signal)];
    const auto widen = [](uint32_t channel) { return static_cast<uint16_t>((channel & 0xFF) * 257); };
    return {widen(rgb >> 16), widen(rgb >> 8), widen(rgb)};
}

// Sets one bit: signal 20 gives byte 2 = 0x10, signal 64 gives byte 8 = 0x01, and signal 79 gives
// byte 9 = 0x80.
std::array<uint8_t, 10> onlySignal(int signal)
{
    std::array<uint8_t, 10> status{};
    status[static_cast<size_t>(signal / 8)] = static_cast<uint8_t>(1u << (signal % 8));
    return status;
}

// The signals whose indicator shows a colour.
std::vector<int> litSignals()
{
    // Built in ascending order, so comparisons against literal vectors such as {0, 1, 79} need
    // those lists ascending too.
    std::vector<int> lit;
    for (int signal = 0; signal < 80; ++signal)
        if (insensitiveBackground(signalIndicator(signal)))
            lit.push_back(signal);
    return lit;
}

TEST_F(MonitorsTest, WalkingBitLightsExactlyItsOwnIndicatorInItsColour)
{
    connect();
    press("Signal monitor");
    // One step after another: each reply must also put out the indicator the step before lit.
    for (int signal = 0; signal < 80; ++signal) {
        // The trace names the signal's label, so a failure shows which indicator misbehaved.
        SCOPED_TRACE("signal " + std::to_string(signal) + " " +
                     labelText(gtk_bin_get_child(GTK_BIN(signalIndicator(signal)))));
        simSetSignals(onlySignal(signal));
        ASSERT_TRUE(runPassesUntil([&] { return insensitiveBackground(signalIndicator(signal)).has_value(); }, 10));
        EXPECT_EQ(insensitiveBackground(signalIndicator(signal)), signalColour(signal));
        ASSERT_EQ(litSignals(), std::vector<int>{signal});  // a leftover would repeat at every later step
    }
}

// Which of the watched widgets were touched since watching began: restyled
// (each style change redraws), or, for an entry, given text.
class TouchCounter {
public:
    // counts_ is sized before any handler is connected and is never resized, so each &counts_[i]
    // passed as user data stays valid until the destructor disconnects it. Text changes of an
    // entry happen on its buffer, which is why the insert and delete signals are connected there.
    explicit TouchCounter(std::vector<GtkWidget*> widgets) : widgets_(std::move(widgets)), counts_(widgets_.size())
    {
        for (size_t i = 0; i < widgets_.size(); ++i) {
            g_signal_connect(widgets_[i], "style-set", G_CALLBACK(restyled), &counts_[i]);
            if (GTK_IS_ENTRY(widgets_[i])) {
                GtkEntryBuffer* buffer = gtk_entry_get_buffer(GTK_ENTRY(widgets_[i]));
                g_signal_connect(buffer, "inserted-text", G_CALLBACK(inserted), &counts_[i]);
                g_signal_connect(buffer, "deleted-text", G_CALLBACK(deleted), &counts_[i]);
            }
        }
    }
    // The watched widgets outlive the counter. Disconnecting by the same data pointers stops later
    // emissions from writing into freed counts_.
    ~TouchCounter()
    {
        for (size_t i = 0; i < widgets_.size(); ++i) {
            g_signal_handlers_disconnect_by_data(widgets_[i], &counts_[i]);
            if (GTK_IS_ENTRY(widgets_[i]))
                g_signal_handlers_disconnect_by_data(gtk_entry_get_buffer(GTK_ENTRY(widgets_[i])), &counts_[i]);
        }
    }
    // Copying is deleted: the handlers hold addresses into this object's counts_, and a copy's
    // destructor would disconnect by addresses that were never connected.
    TouchCounter(const TouchCounter&) = delete;
    TouchCounter& operator=(const TouchCounter&) = delete;

    // Indices into the watched widgets.
    std::vector<int> touched() const
    {
        std::vector<int> found;
        for (size_t i = 0; i < counts_.size(); ++i)
            if (counts_[i] > 0)
                found.push_back(static_cast<int>(i));
        return found;
    }

private:
    // Each callback matches its signal's signature and only bumps the int its user data points to.
    static void restyled(GtkWidget*, GtkStyle*, gpointer count) { ++*static_cast<int*>(count); }
    static void inserted(GtkEntryBuffer*, guint, gchar*, guint, gpointer count) { ++*static_cast<int*>(count); }
    static void deleted(GtkEntryBuffer*, guint, guint, gpointer count) { ++*static_cast<int*>(count); }

    std::vector<GtkWidget*> widgets_;
    std::vector<int> counts_;
};

// Index i holds signal i, so TouchCounter::touched() yields signal numbers directly.
std::vector<GtkWidget*> signalIndicators()
{
    std::vector<GtkWidget*> indicators;
    for (int signal = 0; signal < 80; ++signal)
        indicators.push_back(signalIndicator(signal));
    return indicators;
}

TEST_F(MonitorsTest, RepliesRestyleOnlyTheIndicatorsWhoseBitChanged)
{
    connect();
    // 0x03 sets bits 0 and 1 of byte 0, which are signals 0 and 1.
    simSetSignals({0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0x80});  // LOCK, UNLOCK, STATUS2-
    press("Signal monitor");
    ASSERT_TRUE(runPassesUntil([] { return litSignals() == std::vector<int>{0, 1, 79}; }, 10));
    {
        // Kept in its own block so that this counter disconnects before the next one connects, and
        // the two never count together.
        const TouchCounter counter(signalIndicators());
        runPasses(10);  // the same status, again and again
        EXPECT_EQ(counter.touched(), std::vector<int>{});
    }
    const TouchCounter counter(signalIndicators());
    // Byte 0 drops bit 1 (signal 1), and byte 8 = 0x01 adds signal 64.
    simSetSignals({0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x80});  // UNLOCK out, AUX_SET in
    ASSERT_TRUE(runPassesUntil([] { return litSignals() == std::vector<int>{0, 64, 79}; }, 10));
    // The extra passes repeat the new status; they must not touch signals 0, 1, 64 or 79 again
    // beyond the change itself.
    runPasses(5);
    EXPECT_EQ(counter.touched(), (std::vector<int>{1, 64}));
    EXPECT_EQ(insensitiveBackground(signalIndicator(64)), signalColour(64));
}

TEST_F(MonitorsTest, ReopenedSignalMonitorShowsTheUnchangedStatusAgain)
{
    connect();
    simSetSignals({0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0});  // HAZARD_LIGHTS
    press("Signal monitor");
    ASSERT_TRUE(runPassesUntil([] { return litSignals() == std::vector<int>{20}; }, 10));
    closeSignalMonitor();
    press("Signal monitor");
    // Checked right after the press, before any pass: the new window has no overrides until a
    // reply arrives.
    EXPECT_EQ(litSignals(), std::vector<int>{}) << "a new window starts uncoloured";
    ASSERT_TRUE(runPassesUntil([] { return litSignals() == std::vector<int>{20}; }, 10));
    EXPECT_EQ(insensitiveBackground(signalIndicator(20)), signalColour(20));
}

TEST_F(MonitorsTest, SignalRequestGoesOutOnEveryPassEvenWithoutReplies)
{
    connect();
    // With replies off, the request is still sent on each pass.
    simSetSignalReplies(false);
    press("Signal monitor");
    simClearTraffic();
    runPasses(10);
    const std::vector<SimCommand> requests = commandsWithCode(kSignalRequest);
    EXPECT_EQ(requests.size(), 10u);
    for (const SimCommand& c : requests)
        EXPECT_EQ(c.data, std::vector<uint8_t>{0x00});
    // One poll per pass, even though nothing answered.
    EXPECT_EQ(simPollCount(), 10);
}

// ---- alarm memory ----

TEST_F(MonitorsTest, AlarmMemoryLayout)
{
    connect();
    press("Alarm memory");
    GtkWidget* window = alarmMemoryWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Alarm memory");
    EXPECT_NE(findButton(window, "Erase"), nullptr);
    int entries = 0;
    // An iterative depth-first walk over the whole widget tree, counting every entry however
    // deeply it is nested.
    std::vector<GtkWidget*> stack{window};
    while (!stack.empty()) {
        GtkWidget* w = stack.back();
        stack.pop_back();
        if (GTK_IS_ENTRY(w)) {
            ++entries;
            int width = 0, height = 0;
            requestedSize(w, width, height);
            EXPECT_EQ(width, 350);
            EXPECT_FALSE(gtk_editable_get_editable(GTK_EDITABLE(w)));
        } else if (GTK_IS_CONTAINER(w)) {
            for (GtkWidget* child : children(w))
                stack.push_back(child);
        }
    }
    EXPECT_EQ(entries, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(alarmMemoryEntryText(i), "") << "empty until the first reply";
}

TEST_F(MonitorsTest, AlarmMemoryShowsTheCausesTheDeviceHolds)
{
    struct Case {
        std::array<uint8_t, 3> causes;
        std::array<const char*, 3> texts;
    };
    // In these cases, cause 0 shows "---", and causes 21 and 255 show "Alarm no" followed by the
    // number.
    const Case cases[] = {
        {{1, 12, 20}, {"FL door", "OEM alarm", "programmer connected"}},
        {{1, 0, 20}, {"FL door", "---", "programmer connected"}},
        {{21, 2, 255}, {"Alarm no 21", "FR door", "Alarm no 255"}},
    };
    connect();
    press("Alarm memory");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0]);
        // Writes the three cause bytes into the simulator's memory. The window only sees them on
        // its next read.
        simWriteMemory(kSimAlarmMemoryAddress, c.causes.data(), c.causes.size());
        // Waits on entry 1, whose text differs between consecutive cases. The bound of 20 passes
        // allows for reads coming only every eighth pass.
        ASSERT_TRUE(runPassesUntil([&] { return std::string(alarmMemoryEntryText(1)) == c.texts[1]; }, 20));
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(alarmMemoryEntryText(i), c.texts[static_cast<size_t>(i)]);
    }
}

class AlarmMemoryFirmware : public MonitorsTest, public testing::WithParamInterface<int> {};

// Parameterised on the firmware's minor version. The read schedule and form must not depend on it.
TEST_P(AlarmMemoryFirmware, AlarmMemoryReadsEveryEighthPassInTheShortFormOnAnyFirmware)
{
    SimIdentity identity;
    identity.firmwareMinor = GetParam();
    connect(identity);
    press("Alarm memory");
    simClearTraffic();
    runPasses(16);
    const std::vector<SimCommand> reads = commandsWithCode(kShortRead);
    // Sixteen passes give exactly two reads, one per eight passes. Each read carries the same two
    // leading bytes as the Erase write below.
    ASSERT_EQ(reads.size(), 2u);
    for (const SimCommand& c : reads)
        EXPECT_EQ(c.data, (std::vector<uint8_t>{0x80, 0x03}));
    // No command with code 0x11 goes out on either firmware.
    EXPECT_TRUE(commandsWithCode(0x11).empty());
}

// Test names are built from the parameter, giving V4_28 and V4_29.
INSTANTIATE_TEST_SUITE_P(Firmware, AlarmMemoryFirmware, testing::Values(28, 29),
                         [](const auto& info) { return "V4_" + std::to_string(info.param); });

TEST_F(MonitorsTest, AlarmPollCountGoesOnAcrossClosingAndOpening)
{
    connect();
    press("Alarm memory");
    simClearTraffic();
    // Starts counting from a pass that just read. The bound of nine passes covers one full
    // eight-pass period.
    ASSERT_TRUE(runPassesUntil([] { return !commandsWithCode(kShortRead).empty(); }, 9));
    runPasses(3);  // four refreshes since the read
    closeAlarmMemory();
    press("Alarm memory");
    simClearTraffic();
    // Reopening does not restart the count: no read comes in the first four passes after
    // reopening, and one comes on the fifth, continuing the schedule from before the close.
    runPasses(4);
    EXPECT_TRUE(commandsWithCode(kShortRead).empty()) << "the count was not reset";
    runPasses(1);
    EXPECT_EQ(commandsWithCode(kShortRead).size(), 1u);
}

TEST_F(MonitorsTest, EraseWritesThreeZerosWithoutAskingAndTheNextReadShowsThem)
{
    connect();
    press("Alarm memory");
    // Ensures a first read has been shown before erasing, so the change to "---" below can only
    // come from a later read.
    ASSERT_TRUE(runPassesUntil([] { return std::string(alarmMemoryEntryText(0)) == "FL door"; }, 20));
    GtkWidget* messageBefore = messageBoxWindow();
    const int windowsBefore = toplevelCount();
    simClearTraffic();

    // The button is found in the alarm memory window itself, not in the button area that press()
    // searches.
    gtk_button_clicked(GTK_BUTTON(findButton(alarmMemoryWindow(), "Erase")));
    // Checked with no pass run in between: the write goes out inside the click handler.
    const std::vector<SimCommand> writes = commandsWithCode(kShortWrite);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].data, (std::vector<uint8_t>{0x80, 0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(simPollCount(), 0) << "no reply is awaited";
    // The same message box and the same toplevel count mean no confirmation was asked for.
    EXPECT_EQ(messageBoxWindow(), messageBefore);
    EXPECT_EQ(toplevelCount(), windowsBefore);
    // Prefilled with nonzero bytes, so reading back zeros proves the simulator's memory was
    // actually written.
    uint8_t stored[3] = {9, 9, 9};
    simReadMemory(kSimAlarmMemoryAddress, stored, sizeof stored);
    EXPECT_EQ(std::vector<uint8_t>(stored, stored + 3), (std::vector<uint8_t>{0, 0, 0}));

    // The entries still show the old causes until the next scheduled read returns the zeros.
    ASSERT_TRUE(runPassesUntil([] { return std::string(alarmMemoryEntryText(0)) == "---"; }, 20));
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(alarmMemoryEntryText(i), "---");
}

// ---- steady replies ----

// Every entry in the window, in no particular order.
std::vector<GtkWidget*> entriesIn(GtkWidget* window)
{
    // The same depth-first walk as in AlarmMemoryLayout, collecting the entries instead of
    // counting them.
    std::vector<GtkWidget*> entries;
    std::vector<GtkWidget*> stack{window};
    while (!stack.empty()) {
        GtkWidget* w = stack.back();
        stack.pop_back();
        if (GTK_IS_ENTRY(w))
            entries.push_back(w);
        else if (GTK_IS_CONTAINER(w))
            for (GtkWidget* child : children(w))
                stack.push_back(child);
    }
    return entries;
}

// steadyDevice configures the simulator before the window opens. shown reports whether the
// expected values are on screen, and is used both to wait and to re-check at the end.
struct SteadyCase {
    const char* what;
    const char* button;
    GtkWidget* (*window)();
    void (*steadyDevice)();
    bool (*shown)();
};

const SteadyCase kSteadyCases[] = {
    {"diagnostics frame on every poll", "Diagnostics", diagnosticsWindow,
     [] {
         simSetDiagnostics({0, 18, 40, 21.0122f, 52.2297f, 12.345f});
         simSendDiagnosticsEvery(1);
     },
     [] {
         // The entry order is not relied on here, so the voltage text is searched for among all
         // entries.
         for (GtkWidget* entry : entriesIn(diagnosticsWindow()))
             if (entryText(entry) == "12.35")
                 return true;
         return false;
     }},
    {"alarm memory read every eighth pass", "Alarm memory", alarmMemoryWindow, [] {},
     [] { return std::string(alarmMemoryEntryText(2)) == "programmer connected"; }},
};

// gtest uses this overload to print a SteadyCase in failure messages, instead of dumping its raw
// bytes.
void PrintTo(const SteadyCase& c, std::ostream* os)
{
    *os << c.what;
}

class SteadyMonitor : public MonitorsTest, public testing::WithParamInterface<SteadyCase> {};

// The same values again and again redraw nothing: neither a new text nor a
// new colour for any entry.
TEST_P(SteadyMonitor, RepeatedValuesLeaveEveryEntryAlone)
{
    const SteadyCase& c = GetParam();
    connect();
    c.steadyDevice();
    press(c.button);
    // Two more passes let the first values settle before watching begins. Twenty-four passes then
    // cover three alarm-memory read periods.
    ASSERT_TRUE(runPassesUntil(c.shown, 20));
    runPasses(2);
    const std::vector<GtkWidget*> entries = entriesIn(c.window());
    const TouchCounter counter(entries);
    runPasses(24);
    EXPECT_EQ(counter.touched(), std::vector<int>{});
    EXPECT_TRUE(c.shown());
}

// caseName turns the description into a valid test name.
INSTANTIATE_TEST_SUITE_P(Monitors, SteadyMonitor, testing::ValuesIn(kSteadyCases),
                         [](const auto& info) { return caseName(info.param.what); });

// ---- the three together ----

struct MonitorWindow {
    // Button label, window accessor, a direct open call that bypasses the button, and the session
    // slot that records the window.
    const char* button;
    GtkWidget* (*window)();
    void (*open)();
    SessionWindow slot;
};
const MonitorWindow kMonitors[] = {
    {"Signal monitor", signalMonitorWindow, openSignalMonitor, SessionWindow::SignalMonitor},
    {"Diagnostics", diagnosticsWindow, openDiagnostics, SessionWindow::Diagnostics},
    {"Alarm memory", alarmMemoryWindow, openAlarmMemory, SessionWindow::AlarmMemory},
};

TEST_F(MonitorsTest, OpeningAgainPresentsTheSameWindow)
{
    connect();
    for (const MonitorWindow& m : kMonitors) {
        SCOPED_TRACE(m.button);
        press(m.button);
        GtkWidget* first = m.window();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(sessionWindowOpen(m.slot));
        // Pressing a second time must neither create a window nor replace the pointer.
        const int windows = toplevelCount();
        press(m.button);
        EXPECT_EQ(m.window(), first);
        EXPECT_EQ(toplevelCount(), windows);
    }
}

TEST_F(MonitorsTest, NoWindowWithoutADevice)
{
    connect();
    // open is called directly, because after linkClose the tests do not rely on the button area.
    linkClose();
    const int windows = toplevelCount();
    for (const MonitorWindow& m : kMonitors) {
        SCOPED_TRACE(m.button);
        m.open();
        EXPECT_EQ(m.window(), nullptr);
        EXPECT_FALSE(sessionWindowOpen(m.slot));
    }
    EXPECT_EQ(toplevelCount(), windows);
}

TEST_F(MonitorsTest, ClosingByTheFrameLeavesTheSession)
{
    connect();
    for (const MonitorWindow& m : kMonitors) {
        SCOPED_TRACE(m.button);
        press(m.button);
        ASSERT_NE(m.window(), nullptr);
        // Closes the window as the window manager would, not through the program's own close
        // calls.
        closeByFrame(m.window());
        EXPECT_EQ(m.window(), nullptr);
        EXPECT_FALSE(sessionWindowOpen(m.slot));
    }
    simClearTraffic();
    // Nine passes cover more than one eight-pass alarm period, so a leftover alarm read would have
    // shown.
    runPasses(9);
    EXPECT_TRUE(commandsWithCode(kSignalRequest).empty());
    EXPECT_TRUE(commandsWithCode(kShortRead).empty());
}

TEST_F(MonitorsTest, AllThreeRefreshInTheLoopsOrderAndCloseWhenTheDeviceGoes)
{
    connect();
    const int windowsBefore = toplevelCount();
    for (const MonitorWindow& m : kMonitors)
        press(m.button);
    EXPECT_EQ(toplevelCount(), windowsBefore + 3);

    simClearTraffic();
    // Eight passes guarantee one alarm-memory read while all three windows are open.
    runPasses(8);
    // The pass that reads the alarm memory asks for the signals first.
    const std::vector<SimCommand>& sent = simCommands();
    const auto read = std::find_if(sent.begin(), sent.end(), [](const SimCommand& c) { return c.code == kShortRead; });
    ASSERT_NE(read, sent.end());
    // The read must not be the first command, so that something precedes it to compare.
    ASSERT_NE(read, sent.begin());
    EXPECT_EQ(std::prev(read)->code, kSignalRequest);

    simUnplug();
    // Unplugging takes the link back to Searching, and every monitor window closes with it.
    ASSERT_TRUE(runPassesUntil([] { return linkState() == Searching; }, 5));
    for (const MonitorWindow& m : kMonitors) {
        SCOPED_TRACE(m.button);
        EXPECT_EQ(m.window(), nullptr);
        EXPECT_FALSE(sessionWindowOpen(m.slot));
    }
    EXPECT_EQ(toplevelCount(), windowsBefore);
    EXPECT_EQ(labelText(sharedUi().status_label), "Searching for device...");
}

TEST_F(MonitorsTest, LivelyDeviceMovesTheMonitors)
{
    // The lively simulator changes its values on its own over time.
    simAddDevice();
    simSetLively(true);
    ASSERT_TRUE(connectDevice());
    press("Diagnostics");
    press("Signal monitor");
    const auto rows = diagnosticsRows();
    // This local lambda has the same body as the free litSignals and shadows it inside this test.
    const auto litSignals = [] {
        std::vector<int> lit;
        for (int signal = 0; signal < 80; ++signal)
            if (insensitiveBackground(signalIndicator(signal)))
                lit.push_back(signal);
        return lit;
    };
    ASSERT_TRUE(runPassesUntil([&] { return !entryText(rows[5].second).empty() && !litSignals().empty(); }, 100));
    const std::string csq = entryText(rows[1].second);
    const std::vector<int> lit = litSignals();
    // Both the CSQ text and the lit set must differ from the snapshot at the same time, within a
    // bound of 200 passes.
    EXPECT_TRUE(runPassesUntil([&] { return entryText(rows[1].second) != csq && litSignals() != lit; }, 200));
}

}  // namespace
