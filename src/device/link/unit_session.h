// One unit of ours that the program works with, and everything it holds and
// knows of it: the open handle, the frame receiver and the last response, the
// identity and where the connection stands, the unit's port and its lock, the
// radio's state, and the one guard that keeps its operations from running
// into each other. The window works with one unit; kvprog-cli's station with
// one per unit, each on a thread of its own.
//
// The device functions (linkSend, linkExchange, deviceIdentity, ...) act on
// the current session: the one a SessionScope made current on this thread,
// else the program's own.
#pragma once

#include <memory>

class UnitSession {
public:
    UnitSession();
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    // What each device subsystem keeps of the unit (session_parts.h, for the
    // device layer's own files: it names hidapi's types).
    struct Parts;
    Parts& parts() { return *parts_; }

private:
    std::unique_ptr<Parts> parts_;
};

// The session the device functions act on.
UnitSession& currentSession();

// Makes `session` the current one on this thread for the scope's length.
class SessionScope {
public:
    explicit SessionScope(UnitSession& session);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    UnitSession* previous_;
};
