/*
 * Routes GLib structured log messages at warning, critical or error level into the list of the
 * live ToolkitWarnings object while one exists, and passes every other message to GLib's default
 * writer. The writer is installed once per program, on the first construction. Each constructor
 * makes its object the target. A destructor clears the target only while it still points at that
 * object, so destroying an older object leaves a newer one catching.
 */
#include "support/toolkit_warnings.h"

#include <glib.h>

#include <cstring>

namespace {

ToolkitWarnings* active = nullptr;

std::string fieldText(const GLogField& field)
{
    const char* value = static_cast<const char*>(field.value);
    if (!value)
        return {};
    // A negative length means the value ends at its NUL byte; otherwise length gives the byte
    // count.
    return field.length < 0 ? std::string(value) : std::string(value, static_cast<size_t>(field.length));
}

}  // namespace

// Pango logs through the structured API, which passes by g_log's handlers:
// only a writer sees every message. A program has one writer, installed once.
struct ToolkitWarningsWriter {
    static GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
    {
        constexpr int kCaughtLevels = G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING;
        if (!active || !(level & kCaughtLevels))
            return g_log_writer_default(level, fields, count, data);
        std::string domain, message;
        for (gsize i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = fieldText(fields[i]);
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                message = fieldText(fields[i]);
        }
        // A message without a GLIB_DOMAIN field is stored as ": message".
        active->caught_.push_back(domain + ": " + message);
        return G_LOG_WRITER_HANDLED;
    }

    static void installOnce()
    {
        static const bool installed = [] {
            g_log_set_writer_func(write, nullptr, nullptr);
            return true;
        }();
        (void)installed;
    }
};

ToolkitWarnings::ToolkitWarnings()
{
    ToolkitWarningsWriter::installOnce();
    active = this;
}

ToolkitWarnings::~ToolkitWarnings()
{
    if (active == this)
        active = nullptr;
}
