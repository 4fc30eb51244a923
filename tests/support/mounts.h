#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// File systems that a test mounts on folders of its own, undone (latest
// first) when the object ends. Each call returns "" on success, else why
// this machine refused; tests then skip with MOUNT_OR_SKIP. Mounting needs
// root, and the loop images and FUSE need /dev/loop-control and /dev/fuse.
class Mounts {
public:
    Mounts() = default;
    ~Mounts();
    Mounts(const Mounts&) = delete;
    Mounts& operator=(const Mounts&) = delete;

    QString Tmpfs(const QString& where, const QByteArray& options);
    // Binds the folder onto itself and makes that mount read-only.
    QString ReadOnly(const QString& folder);
    // Binds `folder` onto the existing folder `where`: one file system, two mounts.
    QString Bind(const QString& folder, const QString& where);
    // A new ext4 file system in the image file `image`, through a loop device.
    QString Ext4(const QString& image, const QString& where, int sizeMiB = 32);
    // A new exFAT file system in `image`, through a loop device and the FUSE
    // driver, as a card reader's card is mounted by most desktops.
    QString ExFat(const QString& image, const QString& where, int sizeMiB = 32);
    // Unmounts the image mounted at `where` and mounts it again through
    // another loop device, as a card put into another reader comes back: its
    // device number changes.
    QString Reattach(const QString& where);
    // Takes the mount at `where` away at once while its files stay open (a
    // lazy unmount), as a card pulled out during a run; Reattach brings it
    // back once nothing holds it any more.
    QString Detach(const QString& where);
    // Unmounts what is mounted at `where`, before the end of the test.
    QString Unmount(const QString& where);

private:
    struct Mounted {
        QByteArray Where;
        QString Image; // "" for mounts without an image
        QString Loop;  // the loop device, when one carries the image
        bool Fuse = false;
    };
    QString Mount(const QByteArray& source, const QString& folder, const char* type, unsigned long flags,
                  const QByteArray& options);
    QString MountImage(const QString& image, const QString& where, bool fuse);
    // Mounts the image through its attached loop device; detaches it on failure.
    QString MountLoop(const Mounted& mount);
    qsizetype Find(const QString& where) const;

    QList<Mounted> mounted_;
};

#define MOUNT_OR_SKIP(call)                                                                   \
    do {                                                                                      \
        const QString refused = (call);                                                       \
        if (!refused.isEmpty())                                                               \
            GTEST_SKIP() << "this machine allows no such mount here (" << refused.toStdString() \
                         << "); run as root with loop devices and FUSE to test it";          \
    } while (false)
