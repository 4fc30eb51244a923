/* Reads the first 64 KiB of every regular file of a folder: the I/O floor of
 * reading each picture's metadata. Usage: anchor_read64k DIR */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    DIR* dir = opendir(argv[1]);
    if (!dir)
        return 1;
    static char buffer[65536];
    long long total = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            total += n;
        close(fd);
    }
    closedir(dir);
    printf("%lld\n", total);
    return 0;
}
