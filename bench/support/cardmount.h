#pragma once

#include <QString>

// An exFAT file system in an image file, mounted through a loop device and
// the FUSE driver as desktops mount a camera's card; unmounted and detached
// when the object ends. Needs root, loop devices and /dev/fuse.
class CardMount {
public:
    CardMount(const QString& image, const QString& where, int sizeMiB);
    ~CardMount();
    CardMount(const CardMount&) = delete;
    CardMount& operator=(const CardMount&) = delete;

    // "" once mounted, else why this machine refused.
    const QString& Refused() const { return refused_; }

private:
    QString where_;
    QString loop_;
    QString refused_;
    bool mounted_ = false;
};
