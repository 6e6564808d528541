/*
 * Turns a received code-15 frame into the six display rows. readDiagnostics checks the code and
 * decodes the data, then diagnosticRows formats each value and grades only the first three.
 */
#include "core/monitors/diagnostics_poller.h"

#include "core/link/commands.h"

DiagnosticRows diagnosticRows(const DiagnosticReadings& values)
{
    return {{
        {diagnosticByteText(values.gsmRegistered), gsmRegistrationGood(values.gsmRegistered)},
        {diagnosticByteText(values.gsmCsq), gsmCsqGood(values.gsmCsq)},
        {diagnosticByteText(values.gpsHdop), gpsHdopGood(values.gpsHdop)},
        {coordinateText(values.longitude), std::nullopt},
        {coordinateText(values.latitude), std::nullopt},
        {voltageText(values.supplyVoltage), std::nullopt},
    }};
}

std::optional<DiagnosticRows> readDiagnostics(const Response& frame)
{
    DiagnosticReadings values;
    // Any other code, or fewer than 16 data bytes, yields no rows.
    if (frame.code() != reply::DiagnosticValues ||
        !decodeDiagnostics(frame.data(), static_cast<size_t>(frame.dataLength()), values))
        return std::nullopt;
    return diagnosticRows(values);
}
