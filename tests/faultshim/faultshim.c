/* Faults for a child process, preloaded with LD_PRELOAD by tests that need a
 * failure or a kill at one exact point of a run. Inert unless one of these
 * variables is set:
 *   ZANVERO_FAULT_SYNC=fsync,fdatasync,syncfs   the named calls fail with EIO
 *   ZANVERO_FAULT_KILL_AFTER_RENAME=TEXT[#N]    SIGKILL right after the Nth
 *       successful rename or link whose new path contains TEXT (N = 1)
 *   ZANVERO_FAULT_KILL_AFTER_CREATE=TEXT[#N]    SIGKILL right after the Nth
 *       exclusive creation (O_CREAT|O_EXCL) whose path contains TEXT
 *   ZANVERO_FAULT_KILL_AFTER_WRITE=TEXT[#N]     SIGKILL right after the Nth
 *       successful write whose bytes contain TEXT; "\t" and "\n" stand for a
 *       tab and a line feed, and a leading "^" matches at a line's start only
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct Trigger {
    char text[256];
    size_t length;
    int lineStart;
    long left; /* matches to go; 0 = disarmed */
};

static int initialised;
static struct Trigger renameTrigger;
static struct Trigger writeTrigger;
static struct Trigger createTrigger;
static const char* failingSyncs;

static void ReadTrigger(const char* name, struct Trigger* trigger)
{
    const char* value = getenv(name);
    if (!value || !*value)
        return;
    trigger->left = 1;
    if (*value == '^') {
        trigger->lineStart = 1;
        ++value;
    }
    size_t n = 0;
    for (; *value && *value != '#' && n < sizeof trigger->text - 1; ++value) {
        if (value[0] == '\\' && (value[1] == 't' || value[1] == 'n')) {
            trigger->text[n++] = value[1] == 't' ? '\t' : '\n';
            ++value;
        } else {
            trigger->text[n++] = *value;
        }
    }
    trigger->length = n;
    if (*value == '#')
        trigger->left = strtol(value + 1, NULL, 10);
}

static void Initialise(void)
{
    if (initialised)
        return;
    initialised = 1;
    ReadTrigger("ZANVERO_FAULT_KILL_AFTER_RENAME", &renameTrigger);
    ReadTrigger("ZANVERO_FAULT_KILL_AFTER_WRITE", &writeTrigger);
    ReadTrigger("ZANVERO_FAULT_KILL_AFTER_CREATE", &createTrigger);
    failingSyncs = getenv("ZANVERO_FAULT_SYNC");
}

static int Contains(const struct Trigger* trigger, const char* bytes, size_t size)
{
    if (trigger->length == 0 || size < trigger->length)
        return 0;
    for (size_t at = 0; at + trigger->length <= size; ++at) {
        if (trigger->lineStart && at > 0 && bytes[at - 1] != '\n')
            continue;
        if (memcmp(bytes + at, trigger->text, trigger->length) == 0)
            return 1;
    }
    return 0;
}

static void KillWhenDue(struct Trigger* trigger, const char* bytes, size_t size)
{
    if (trigger->left <= 0 || !Contains(trigger, bytes, size))
        return;
    if (--trigger->left == 0)
        raise(SIGKILL);
}

static int SyncFails(const char* call)
{
    Initialise();
    if (!failingSyncs)
        return 0;
    const size_t length = strlen(call);
    for (const char* at = strstr(failingSyncs, call); at; at = strstr(at + 1, call))
        if ((at == failingSyncs || at[-1] == ',') && (at[length] == ',' || at[length] == '\0'))
            return 1;
    return 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int AfterRename(int result, const char* to)
{
    if (result == 0 && to)
        KillWhenDue(&renameTrigger, to, strlen(to));
    return result;
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned int flags)
{
    Initialise();
    return AfterRename(NEXT(renameat2)(fromFd, from, toFd, to, flags), to);
}

int renameat(int fromFd, const char* from, int toFd, const char* to)
{
    Initialise();
    return AfterRename(NEXT(renameat)(fromFd, from, toFd, to), to);
}

int rename(const char* from, const char* to)
{
    Initialise();
    return AfterRename(NEXT(rename)(from, to), to);
}

int linkat(int fromFd, const char* from, int toFd, const char* to, int flags)
{
    Initialise();
    return AfterRename(NEXT(linkat)(fromFd, from, toFd, to, flags), to);
}

int openat(int folder, const char* path, int flags, ...)
{
    Initialise();
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    const int fd = NEXT(openat)(folder, path, flags, mode);
    if (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL))
        KillWhenDue(&createTrigger, path, strlen(path));
    return fd;
}

ssize_t write(int fd, const void* data, size_t size)
{
    Initialise();
    const ssize_t written = NEXT(write)(fd, data, size);
    if (written > 0)
        KillWhenDue(&writeTrigger, (const char*)data, (size_t)written);
    return written;
}

int fsync(int fd)
{
    if (SyncFails("fsync")) {
        errno = EIO;
        return -1;
    }
    return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
    if (SyncFails("fdatasync")) {
        errno = EIO;
        return -1;
    }
    return NEXT(fdatasync)(fd);
}

int syncfs(int fd)
{
    if (SyncFails("syncfs")) {
        errno = EIO;
        return -1;
    }
    return NEXT(syncfs)(fd);
}
