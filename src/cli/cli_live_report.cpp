/*
 * Formats monitor, radio and BLE readings as text lines or JSON objects for the command line. A
 * reading that was not obtained shows as "-" in text and as null in JSON. A reading that was
 * obtained but is empty shows as "none" or as an empty list. JSON is built by joining strings,
 * with jsonString quoting each text and validUtf8 applied to device text. Text output passes
 * device strings through cliPrintable. Monitor output holds only the sections its watch flags
 * select, always in the order signals, diagnostics, alarms.
 */
#include "cli/cli_live_report.h"

#include "cli/cli_report.h"
#include "core/i18n/utf8_text.h"

namespace {

// The JSON keys of the diagnostic rows, indexed by the same row number as kDiagnosticRowNames.
constexpr std::array<const char*, kDiagnosticRowCount> kDiagnosticKeys{
    "gsm_registered", "gsm_csq", "gps_hdop", "longitude", "latitude", "supply_voltage",
};

// The separator goes only between items, so an empty list gives "" and one item gives itself.
std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

std::string orNull(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : std::string("null");
}

// Without bits the text is "signals: -". With bits but none lit it is "signals: none".
std::string signalsText(const std::optional<SignalBits>& bits)
{
    if (!bits)
        return "signals: -";
    std::vector<std::string> names;
    for (const int signal : litSignals(*bits))
        names.push_back(signalLabel(signal));
    return "signals: " + (names.empty() ? std::string("none") : joined(names, ", "));
}

std::string diagnosticsText(const std::optional<DiagnosticRows>& rows)
{
    std::vector<std::string> parts;
    for (size_t row = 0; row < kDiagnosticRowCount; ++row) {
        std::string part = std::string(kDiagnosticRowNames[row]) + ": ";
        if (!rows) {
            part += "-";
        } else {
            part += (*rows)[row].text;
            // A row without a good/bad judgement adds nothing. Otherwise it adds " (ok)" or "
            // (bad)" after the value.
            if ((*rows)[row].good)
                part += *(*rows)[row].good ? " (ok)" : " (bad)";
        }
        parts.push_back(part);
    }
    return joined(parts, "; ");
}

std::string alarmsText(const std::optional<AlarmCauses>& causes)
{
    if (!causes)
        return "alarms: -";
    std::vector<std::string> texts;
    for (const uint8_t cause : *causes)
        texts.push_back(alarmCauseText(cause));
    // Causes that were read but are empty give "alarms: " with nothing after it.
    return "alarms: " + joined(texts, ", ");
}

std::string signalsJson(const std::optional<SignalBits>& bits)
{
    if (!bits)
        return "\"signals\": null, \"signal_numbers\": null";
    std::vector<std::string> names;
    std::vector<std::string> numbers;
    for (const int signal : litSignals(*bits)) {
        names.push_back(jsonString(signalLabel(signal)));
        numbers.push_back(std::to_string(signal));
    }
    // The names and numbers are two parallel lists in the same ascending signal order.
    return "\"signals\": [" + joined(names, ", ") + "], \"signal_numbers\": [" + joined(numbers, ", ") + "]";
}

std::string diagnosticsJson(const std::optional<DiagnosticRows>& rows)
{
    if (!rows)
        return "\"diagnostics\": null";
    std::vector<std::string> members;
    for (size_t row = 0; row < kDiagnosticRowCount; ++row) {
        const DiagnosticRow& value = (*rows)[row];
        std::string member = jsonString(kDiagnosticKeys[row]) + ": {\"value\": " + jsonString(value.text);
        if (value.good)
            member += std::string(", \"good\": ") + (*value.good ? "true" : "false");
        members.push_back(member + "}");
    }
    return "\"diagnostics\": {" + joined(members, ", ") + "}";
}

std::string alarmsJson(const std::optional<AlarmCauses>& causes)
{
    if (!causes)
        return "\"alarms\": null";
    std::vector<std::string> items;
    for (const uint8_t cause : *causes)
        items.push_back("{\"code\": " + std::to_string(cause) + ", \"text\": " + jsonString(alarmCauseText(cause)) +
                        "}");
    return "\"alarms\": [" + joined(items, ", ") + "]";
}

const char* moduleKindText(FoundModule kind)
{
    return kind == FoundModule::Ble ? "BLE" : "RF";
}

}  // namespace

// Tests every signal from 0 to kSignalCount - 1, so the result is in ascending order.
std::vector<int> litSignals(const SignalBits& bits)
{
    std::vector<int> lit;
    for (int signal = 0; signal < kSignalCount; ++signal) {
        if (signalBitSet(bits.data(), signal))
            lit.push_back(signal);
    }
    return lit;
}

std::string signalLabel(int signal)
{
    const char* name = signalInfo(signal).name;
    // A signal with an empty name shows as its number. For example, signal 7 becomes "#7".
    return *name ? std::string(name) : "#" + std::to_string(signal);
}

std::string monitorText(const MonitorValues& values)
{
    std::vector<std::string> parts;
    if (values.watch.signals)
        parts.push_back(signalsText(values.signals));
    if (values.watch.diagnostics)
        parts.push_back(diagnosticsText(values.diagnostics));
    if (values.watch.alarms)
        parts.push_back(alarmsText(values.alarms));
    return joined(parts, "; ");
}

std::string monitorJson(const MonitorValues& values)
{
    std::vector<std::string> members;
    if (values.watch.signals)
        members.push_back(signalsJson(values.signals));
    if (values.watch.diagnostics)
        members.push_back(diagnosticsJson(values.diagnostics));
    if (values.watch.alarms)
        members.push_back(alarmsJson(values.alarms));
    // With no section watched, the result is "{}".
    return "{" + joined(members, ", ") + "}";
}

std::string radioText(const RadioSummary& radio)
{
    std::string text = std::string("module: ") + moduleKindText(radio.kind) + "\n";
    text += "onewire ID: " + onewireIdText(radio.id) + "\n";
    if (radio.newRecorded)
        text += "new module recorded\n";
    return text;
}

std::string radioJson(const RadioSummary& radio)
{
    return std::string("{\"module\": ") + jsonString(moduleKindText(radio.kind)) +
           ", \"onewire_id\": " + jsonString(onewireIdText(radio.id)) +
           ", \"new_module_recorded\": " + (radio.newRecorded ? "true" : "false") + "}";
}

std::string cliPrintable(const std::string& text)
{
    std::string shown = validUtf8(text);
    for (char& c : shown) {
        // Checked one byte at a time after validUtf8. Multibyte UTF-8 bytes are 0x80 or above
        // after the unsigned cast, so only control bytes and DEL become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return shown;
}

std::string bleDeviceTypeName(int type)
{
    switch (type) {
    case static_cast<int>(DeviceKind::Phone): return "phone";
    case static_cast<int>(DeviceKind::Joker): return "joker";
    case static_cast<int>(DeviceKind::Remote): return "remote";
    case static_cast<int>(DeviceKind::Speaker): return "loudspeaker";
    // A code with no name shows as its number. For example, 9 becomes "type 9".
    default: return "type " + std::to_string(type);
    }
}

std::string bleListText(const BleListSummary& list)
{
    std::string text;
    if (list.module)
        text += "module: BLE v." + cliPrintable(list.module->version) + ", MAC " + cliPrintable(list.module->mac) +
                ", ID " + cliPrintable(list.module->id) + ", onewire ID " + onewireIdText(list.module->onewireId) +
                "\n";
    text += "name: " + cliPrintable(list.name) + "\n";
    text += "devices: " + std::to_string(list.count) + " of " + std::to_string(list.capacity) + "\n";
    for (const BleListRow& row : list.rows) {
        text += std::to_string(row.row) + "\t";
        // A row that could not be read still prints its row number, so the numbering stays
        // complete.
        if (!row.record) {
            text += "(could not be read)\n";
            continue;
        }
        text += bleDeviceTypeName(row.record->type) + "\t" + cliPrintable(row.record->name);
        text += "\tbattery " + (row.battery ? std::to_string(batteryLevel(*row.battery)) : std::string("-"));
        // The signal shows its level, then the raw reading in parentheses.
        text += "\tsignal " + (row.signal ? std::to_string(signalLevel(*row.signal)) + " (" +
                                                std::to_string(*row.signal) + ")"
                                          : std::string("-"));
        text += "\n";
    }
    return text;
}

std::string bleListJson(const BleListSummary& list)
{
    std::vector<std::string> devices;
    for (const BleListRow& row : list.rows) {
        std::string item = "{\"row\": " + std::to_string(row.row);
        if (!row.record) {
            devices.push_back(item + ", \"readable\": false}");
            continue;
        }
        const DeviceRecord& record = *row.record;
        item += ", \"readable\": true, \"type\": " + jsonString(bleDeviceTypeName(record.type)) +
                ", \"type_code\": " + std::to_string(record.type) + ", \"variant\": " + std::to_string(record.variant) +
                ", \"name\": " + jsonString(validUtf8(record.name));
        item += ", \"battery\": " + orNull(row.battery) + ", \"battery_level\": " +
                orNull(row.battery ? std::optional<int>(batteryLevel(*row.battery)) : std::nullopt);
        item += ", \"signal\": " + orNull(row.signal) + ", \"signal_level\": " +
                orNull(row.signal ? std::optional<int>(signalLevel(*row.signal)) : std::nullopt);
        devices.push_back(item + "}");
    }
    // Without module details the "module" member is null.
    std::string module = "null";
    if (list.module)
        module = "{\"version\": " + jsonString(validUtf8(list.module->version)) +
                 ", \"mac\": " + jsonString(validUtf8(list.module->mac)) +
                 ", \"id\": " + jsonString(validUtf8(list.module->id)) +
                 ", \"onewire_id\": " + jsonString(onewireIdText(list.module->onewireId)) + "}";
    return "{\"module\": " + module + ", \"name\": " + jsonString(validUtf8(list.name)) +
           ", \"count\": " + std::to_string(list.count) +
           ", \"capacity\": " + std::to_string(list.capacity) + ", \"devices\": [" + joined(devices, ", ") + "]}";
}

// Both forms end with a newline, so the caller prints the result as it is.
std::string bleNameReport(const std::string& name, bool json)
{
    if (json)
        return "{\"name\": " + jsonString(validUtf8(name)) + "}\n";
    return "name: " + cliPrintable(name) + "\n";
}
