/* Renames every file of a folder whose name starts with FROM so that it starts
 * with TO instead, with renameat2(RENAME_NOREPLACE): the system-call floor of
 * a rename run. Usage: anchor_renameat2_loop DIR FROM TO */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = opendir(argv[1]);
    if (folder < 0 || !dir)
        return 1;
    size_t fromLength = strlen(argv[2]);
    static char names[16384][256];
    int count = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL && count < 16384) {
        if (strncmp(entry->d_name, argv[2], fromLength) == 0)
            snprintf(names[count++], 256, "%s", entry->d_name);
    }
    closedir(dir);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        char target[512];
        snprintf(target, sizeof target, "%s%s", argv[3], names[i] + fromLength);
        if (renameat2(folder, names[i], folder, target, RENAME_NOREPLACE) != 0)
            ++failed;
    }
    close(folder);
    return failed ? 1 : 0;
}
