/*
 * Paints change marks on GTK widgets and passes each finding on to the Write button. The mark
 * functions read a widget's value and let the comparisons from core/config/marks decide whether it
 * differs from the reference. They hand the result to noted, which reddens Write's label when
 * noteMark returns true, then paint the widget red or back to its theme colour. Write is held in a
 * function-local static set by setWriteButton.
 */
#include "gui/config/mark_widgets.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>

#include "core/config/marks.h"

namespace {

// "Write" of the button area, handed over by the session while connected.
GtkWidget*& writeButton()
{
    // One pointer shared by setWriteButton, markWriteButton and clearWriteButtonMarkWidget;
    // nullptr until a button is handed over.
    static GtkWidget* button = nullptr;
    return button;
}

GdkColor markColour()
{
    GdkColor colour;
    colour.pixel = kMarkColour.pixel;
    colour.red = kMarkColour.red;
    colour.green = kMarkColour.green;
    colour.blue = kMarkColour.blue;
    return colour;
}

// The colour when marked; none (the theme's colour) when not.
const GdkColor* colourFor(bool marked)
{
    // Built once, on first use. Returning nullptr makes gtk_widget_modify_text and
    // gtk_widget_modify_fg drop the override, so an unmarked widget goes back to the theme's
    // colour.
    static const GdkColor red = markColour();
    return marked ? &red : nullptr;
}

// The label keeps the red while pressed, hovered or insensitive, not only in the normal state.
constexpr std::array<GtkStateType, 4> kToggleLabelStates = {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT,
                                                            GTK_STATE_INSENSITIVE};

}  // namespace

void paintListMark(GtkWidget* list, bool marked)
{
    if (!list)
        return;
    // The shown item is drawn by the combo's cell view with its text colour.
    GtkWidget* shown = gtk_bin_get_child(GTK_BIN(list));
    if (!shown)
        return;
    gtk_widget_modify_text(shown, GTK_STATE_NORMAL, colourFor(marked));
    gtk_widget_modify_text(shown, GTK_STATE_PRELIGHT, colourFor(marked));
}

void paintEntryMark(GtkWidget* entry, bool marked)
{
    if (entry)
        gtk_widget_modify_text(entry, GTK_STATE_NORMAL, colourFor(marked));
}

void paintToggleMark(GtkWidget* button, bool marked)
{
    if (!button)
        return;
    gtk_widget_modify_text(button, GTK_STATE_NORMAL, colourFor(marked));
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    if (!label)
        return;
    for (GtkStateType state : kToggleLabelStates)
        gtk_widget_modify_fg(label, state, colourFor(marked));
}

void paintToggleMarks(std::span<GtkWidget* const> buttons, bool marked)
{
    for (GtkWidget* button : buttons)
        paintToggleMark(button, marked);
}

void setWriteButton(GtkWidget* button)
{
    writeButton() = button;
}

void markWriteButton()
{
    GtkWidget* button = writeButton();
    if (GtkWidget* label = button ? gtk_bin_get_child(GTK_BIN(button)) : nullptr)
        gtk_widget_modify_fg(label, GTK_STATE_NORMAL, colourFor(true));
}

void clearWriteButtonMarkWidget()
{
    // The core mark state is cleared first, then the label's foreground override is removed.
    clearWriteButtonMark();
    GtkWidget* button = writeButton();
    if (GtkWidget* label = button ? gtk_bin_get_child(GTK_BIN(button)) : nullptr)
        gtk_widget_modify_fg(label, GTK_STATE_NORMAL, nullptr);
}

namespace {

// Records the finding for "Write" and paints its label on a difference.
bool noted(bool differs)
{
    if (noteMark(differs))
        markWriteButton();
    return differs;
}

}  // namespace

bool markList(GtkWidget* list, int32_t reference)
{
    if (!list)
        return false;
    // gtk_combo_box_get_active gives -1 when nothing is chosen; listMarked compares that index
    // with the reference.
    const bool marked = noted(listMarked(gtk_combo_box_get_active(GTK_COMBO_BOX(list)), reference));
    paintListMark(list, marked);
    return marked;
}

std::string_view entryText(GtkWidget* entry)
{
    const char* text = entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : nullptr;
    // A null entry or null text gives an empty view. The view points into the entry's own text, so
    // it stays valid only until that text changes.
    return text ? std::string_view(text) : std::string_view();
}

bool markNumericEntry(GtkWidget* entry, int32_t reference)
{
    if (!entry)
        return false;
    const bool marked = noted(numericEntryMarked(entryText(entry), reference));
    paintEntryMark(entry, marked);
    return marked;
}

bool markTextEntry(GtkWidget* entry, std::string_view referenceText)
{
    if (!entry)
        return false;
    const bool marked = noted(textEntryMarked(entryText(entry), referenceText));
    paintEntryMark(entry, marked);
    return marked;
}

int32_t radioGroupValue(std::span<GtkWidget* const> buttons)
{
    // At most eight buttons are read; with a group of three, active holds three flags and
    // groupValue sees a span of three.
    constexpr size_t kMostButtons = 8;
    std::array<bool, kMostButtons> active{};
    const size_t count = std::min(buttons.size(), kMostButtons);
    for (size_t i = 0; i < count; ++i)
        active[i] = buttons[i] && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(buttons[i]));
    return groupValue(std::span<const bool>(active.data(), count));
}

bool markRadioGroup(std::span<GtkWidget* const> buttons, int32_t reference)
{
    // An empty group or a missing first button marks nothing and leaves Write alone.
    if (buttons.empty() || !buttons[0])
        return false;
    const bool marked = noted(groupMarked(radioGroupValue(buttons), reference));
    paintToggleMarks(buttons, marked);
    return marked;
}
