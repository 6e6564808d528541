// Catches what GLib, GTK and Pango log at warning level or above, for tests
// that show outside text in widgets: a warning there means the toolkit got
// bytes it cannot take.
#pragma once

#include <string>
#include <vector>

// While one lives, warnings and criticals are collected ("domain: message")
// instead of printed. Other messages are written as usual. At most one at a time.
class ToolkitWarnings {
public:
    ToolkitWarnings();
    ~ToolkitWarnings();
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;

    const std::vector<std::string>& caught() const { return caught_; }

private:
    friend struct ToolkitWarningsWriter;
    std::vector<std::string> caught_;
};
