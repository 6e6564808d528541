// The main window connected to a simulated device, with the settings pages
// built and loaded, and small helpers to read marks and the device's memory.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/marks.h"
#include "gui/config/page_widgets.h"
#include "core/config/record.h"
#include "core/i18n/language.h"
#include "support/main_window_fixture.h"
#include "gui/ui/dialogs.h"
#include "gui/config/vehicle_section.h"

// Switches the UI language in this process ("en", "pl", "de", "ru").
inline void useLanguage(const char* code)
{
    const char* argv[] = {"kvprog", "--lang", code};
    chooseLanguage(3, argv, "", std::nullopt);
}

inline void dismissMessage()
{
    if (GtkWidget* box = messageBoxWindow())
        gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
}

// Whether a widget's colour override for the state is the mark colour: its
// text colour (`text`) or its foreground.
inline bool paintedRed(GtkWidget* widget, GtkStateType state, bool text)
{
    if (!widget)
        return false;
    GtkRcStyle* style = gtk_widget_get_modifier_style(widget);
    const GtkRcFlags flag = text ? GTK_RC_TEXT : GTK_RC_FG;
    if (!(style->color_flags[state] & flag))
        return false;
    const GdkColor& colour = text ? style->text[state] : style->fg[state];
    return colour.red == kMarkColour.red && colour.green == kMarkColour.green && colour.blue == kMarkColour.blue;
}

inline bool listMarkShown(GtkWidget* list)
{
    GtkWidget* shown = gtk_bin_get_child(GTK_BIN(list));
    return paintedRed(shown, GTK_STATE_NORMAL, true) && paintedRed(shown, GTK_STATE_PRELIGHT, true);
}
inline bool entryMarkShown(GtkWidget* entry)
{
    return paintedRed(entry, GTK_STATE_NORMAL, true);
}
inline bool toggleMarkShown(GtkWidget* button)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    bool all = paintedRed(button, GTK_STATE_NORMAL, true);
    for (GtkStateType state : {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT, GTK_STATE_INSENSITIVE})
        all = all && paintedRed(label, state, false);
    return all;
}
inline bool writeLabelRed()
{
    return paintedRed(gtk_bin_get_child(GTK_BIN(connectedUi().write_button)), GTK_STATE_NORMAL, false);
}

inline void setText(GtkWidget* entry, const std::string& text)
{
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
}
inline std::string textOf(GtkWidget* entry)
{
    return gtk_entry_get_text(GTK_ENTRY(entry));
}
inline void choose(GtkWidget* list, int index)
{
    gtk_combo_box_set_active(GTK_COMBO_BOX(list), index);
}
inline int chosen(GtkWidget* list)
{
    return gtk_combo_box_get_active(GTK_COMBO_BOX(list));
}
inline std::string chosenText(GtkWidget* list)
{
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(list));
    std::string result = text ? text : "";
    g_free(text);
    return result;
}
// Every option of a text list, in order.
inline std::vector<std::string> optionTexts(GtkWidget* list)
{
    std::vector<std::string> texts;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(list));
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        texts.emplace_back(text ? text : "");
        g_free(text);
    }
    return texts;
}

inline void click(GtkWidget* button)
{
    gtk_button_clicked(GTK_BUTTON(button));
}
inline bool isOn(GtkWidget* button)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button));
}
inline void setOn(GtkWidget* button, bool on)
{
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), on);
}
inline bool isShown(GtkWidget* widget)
{
    return gtk_widget_get_visible(widget);
}

inline std::vector<uint8_t> deviceMemory(int address, size_t length)
{
    std::vector<uint8_t> bytes(length);
    simReadMemory(address, bytes.data(), length);
    return bytes;
}

// The block commands (read, write, end of write) the device received, in order.
inline std::vector<SimCommand> blockCommands()
{
    std::vector<SimCommand> found;
    for (const SimCommand& command : simCommands()) {
        if (command.code == 0x05 || command.code == 0x06 || command.code == 0x11 || command.code == 0x12 ||
            command.code == 0x09)
            found.push_back(command);
    }
    return found;
}

class ConfigPagesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        dismissMessage();
        useLanguage("en");
        adoptRecord(ConfigurationRecord());
    }

    // A simulated device holding the stored configuration, to adjust before connecting.
    static SimIdentity firmware(int minor, int variant = 1, int major = 4)
    {
        SimIdentity identity;
        identity.firmwareMajor = major;
        identity.firmwareMinor = minor;
        identity.variant = variant;
        return identity;
    }

    // Passes until connected, so the pages are built and the after-connect load has run.
    static bool connectNow()
    {
        return connectDevice() && connectedUi().notebook && pagesExist();
    }

    static const PageWidgets& pages() { return pageWidgets(); }
    static const VehicleSectionWidgets& vehicles() { return vehicleSectionWidgets(); }
    static GtkWidget* list(FieldId field) { return fieldList(field); }
    static const YesNoRow& pair(FieldId field) { return *fieldPair(field); }
    static GtkWidget* button(const char* text) { return findButton(connectedUi().button_area, text); }
};
