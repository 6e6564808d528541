/*
 * Turns BLE icon identifiers into GTK image widgets and picks which icon a device row shows.
 * Pixbufs are decoded from inline data on first use and kept per icon in a static cache. The level
 * and button choosers clamp their input and add an offset to the first icon of a set, so they rely
 * on each set's icons being consecutive in BleIcon.
 */
#include "gui/radio/module_icons.h"

#include <gtk/gtk.h>

#include <array>

namespace {

// Icons per button set. A button's state is wrapped into this range, except for the joker's power
// button.
constexpr int kStates = 3;

// Each icon is decoded once and shared by every image that shows it.
GdkPixbuf* pixbuf(BleIcon icon)
{
    // A decode that fails leaves its slot null, so it is tried again on the next call.
    static std::array<GdkPixbuf*, kBleIconCount> cache{};
    GdkPixbuf*& slot = cache[static_cast<size_t>(icon)];
    if (slot == nullptr) {
        const InlineIcon& data = inlineIcon(icon);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        slot = gdk_pixbuf_new_from_inline(static_cast<gint>(data.size), data.data, FALSE, nullptr);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    return slot;
}

BleIcon offset(BleIcon first, int by)
{
    return static_cast<BleIcon>(static_cast<int>(first) + by);
}

}  // namespace

GtkWidget* newIconImage(BleIcon icon)
{
    GdkPixbuf* image = pixbuf(icon);
    // Without a pixbuf the image is empty but still takes the icon's size and name.
    GtkWidget* widget = image ? gtk_image_new_from_pixbuf(image) : gtk_image_new();
    const InlineIcon& data = inlineIcon(icon);
    gtk_widget_set_size_request(widget, data.width, data.height);
    gtk_widget_set_name(widget, data.name);
    return widget;
}

GtkWidget* newIconPlaceholder(int width, int height)
{
    GtkWidget* blank = gtk_label_new("");
    gtk_widget_set_size_request(blank, width, height);
    return blank;
}

BleIcon typeIconImage(TypeIcon icon)
{
    switch (icon) {
    case TypeIcon::Android:
        return BleIcon::Android;
    case TypeIcon::Apple:
        return BleIcon::Apple;
    case TypeIcon::Joker:
        return BleIcon::Joker;
    case TypeIcon::Remote:
        return BleIcon::Remote;
    case TypeIcon::Speaker:
        return BleIcon::Speaker;
    case TypeIcon::Unknown:
        break;
    }
    return BleIcon::Unknown;
}

BleIcon batteryIcon(int level)
{
    // Clamped to 0..5: level 7 gives Battery5, and -1 gives Battery0.
    return offset(BleIcon::Battery0, level < 0 ? 0 : level > 5 ? 5 : level);
}

BleIcon signalIcon(int level)
{
    return offset(BleIcon::Signal0, level < 0 ? 0 : level > 4 ? 4 : level);
}

BleIcon buttonIcon(int deviceType, int button, ButtonState state)
{
    static constexpr BleIcon kSets[kMaxButtons] = {BleIcon::Unlock0, BleIcon::Lock0, BleIcon::Bell0, BleIcon::Boot0,
                                                   BleIcon::Bars0};
    const int s = static_cast<int>(state);
    if (button == 0 && deviceType == static_cast<int>(DeviceKind::Joker))
        return offset(BleIcon::Power0, s);
    // A button number out of range falls back to the first set. For example, button 2 with state 4
    // gives Bell0 + 4 % 3, which is Bell0 + 1.
    return offset(kSets[button < 0 || button >= kMaxButtons ? 0 : button], s % kStates);
}
