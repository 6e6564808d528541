/*
 * Keeps, for each thread, a pointer to the session the innermost SessionScope made current,
 * falling back to one program-wide session built on first use.
 */
#include "device/link/unit_session.h"

#include "device/link/session_parts.h"

namespace {

thread_local UnitSession* scoped = nullptr;

}  // namespace

UnitSession::UnitSession() : parts_(std::make_unique<Parts>()) {}

UnitSession::~UnitSession() = default;

UnitSession& currentSession()
{
    if (scoped)
        return *scoped;
    static UnitSession program;
    return program;
}

// Scopes nest: each one restores the session it replaced, so they must end in the reverse order of
// their making.
SessionScope::SessionScope(UnitSession& session) : previous_(scoped)
{
    scoped = &session;
}

SessionScope::~SessionScope()
{
    scoped = previous_;
}
