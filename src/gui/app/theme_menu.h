// The "Themes" menu: the toolkit themes installed beside the program.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

// The menu item with its submenu, or none when the themes folder cannot be listed.
GtkWidget* buildThemeMenu(const std::string& programFile);

// While it lives, the toolkit's data prefix points at the installation beside
// the program, when the chosen theme is found only there; then the
// environment is as it was, so no program started later inherits it.
class ThemePrefixWhileStarting {
public:
    ThemePrefixWhileStarting() = default;
    explicit ThemePrefixWhileStarting(const std::string& prefix);
    ~ThemePrefixWhileStarting();
    ThemePrefixWhileStarting(const ThemePrefixWhileStarting&) = delete;
    ThemePrefixWhileStarting& operator=(const ThemePrefixWhileStarting&) = delete;

private:
    bool set_ = false;
    std::optional<std::string> previous_;
};

// Makes the toolkit apply the chosen theme: call before gtk_init and keep the
// result until gtk_init has returned.
[[nodiscard]] std::unique_ptr<ThemePrefixWhileStarting> applyChosenTheme(const std::string& programFile);
