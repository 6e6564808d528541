// hidapi's library state, owned: hid_init when made, and when gone the link's
// device is closed before hid_exit, so no handle outlives the library.
#pragma once

class HidLibrary {
public:
    HidLibrary();
    ~HidLibrary();
    HidLibrary(const HidLibrary&) = delete;
    HidLibrary& operator=(const HidLibrary&) = delete;

    // False when hid_init failed: nothing can be opened.
    bool ready() const { return ready_; }

private:
    bool ready_;
};
