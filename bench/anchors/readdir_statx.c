/* Lists a folder the way the folder scan must at least: readdir, and one
 * statx per entry relative to the open folder. With -r it walks every folder
 * below as well, each opened relative to its parent. Runs the listing RUNS
 * times and prints the median wall time in milliseconds and the number of
 * files found.
 * Usage: anchor_readdir_statx [-r] DIR RUNS */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

static double NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/* The files of the open folder `fd` (which it closes), and with `walk` of
 * every folder below it. */
static long ListFolder(int fd, int walk)
{
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return -1;
    }
    long found = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        struct statx sx;
        if (statx(dirfd(dir), entry->d_name, AT_STATX_SYNC_AS_STAT | (walk ? AT_SYMLINK_NOFOLLOW : 0),
                  STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) != 0)
            continue;
        if (S_ISREG(sx.stx_mode))
            ++found;
        else if (walk && S_ISDIR(sx.stx_mode) && strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            const int below = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const long more = below < 0 ? -1 : ListFolder(below, walk);
            if (more > 0)
                found += more;
        }
    }
    closedir(dir);
    return found;
}

static long ListOnce(const char* folder, int walk)
{
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? -1 : ListFolder(fd, walk);
}

static int Compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
    const int walk = argc == 4 && strcmp(argv[1], "-r") == 0;
    if (argc != 3 + walk)
        return 2;
    const char* folder = argv[1 + walk];
    const int runs = atoi(argv[2 + walk]);
    if (runs < 1 || runs > 100)
        return 2;
    double times[100];
    long found = 0;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        found = ListOnce(folder, walk);
        times[i] = NowMs() - start;
        if (found < 0)
            return 1;
    }
    qsort(times, runs, sizeof times[0], Compare);
    const double median = runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
    printf("%.3f %ld\n", median, found);
    return 0;
}
