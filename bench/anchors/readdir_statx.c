/* Lists a folder the way the folder scan must at least: readdir, and one
 * statx per entry relative to the open folder. Runs the listing RUNS times
 * and prints the median wall time in milliseconds.
 * Usage: anchor_readdir_statx DIR RUNS */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

static double NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static long ListOnce(const char* folder)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return -1;
    long found = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        struct statx sx;
        if (statx(dirfd(dir), entry->d_name, AT_STATX_SYNC_AS_STAT,
                  STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) == 0
            && S_ISREG(sx.stx_mode))
            ++found;
    }
    closedir(dir);
    return found;
}

static int Compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int runs = atoi(argv[2]);
    if (runs < 1 || runs > 100)
        return 2;
    double times[100];
    long found = 0;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        found = ListOnce(argv[1]);
        times[i] = NowMs() - start;
        if (found < 0)
            return 1;
    }
    qsort(times, runs, sizeof times[0], Compare);
    const double median = runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
    printf("%.3f %ld\n", median, found);
    return 0;
}
