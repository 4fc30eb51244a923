#pragma once

// Makes the C allocator serve every block of 4 MiB or more by a mapping of its
// own, given back to the system when freed. The lists' row arrays and the
// log's text are such blocks, made anew by every listing and every run of
// log lines. By default glibc raises its mapping threshold to the size of
// the first such block freed and carves the later ones from the heap, where
// the small names made beside them keep the freed space from going back: a
// second listing of 100,000 files then holds about twice the memory.
// Call once at start, before anything large is allocated.
void ServeLargeBlocksByMapping();

// Gives the free pages inside the allocator's heaps back to the system, those
// of every thread's heap included. Freed small blocks otherwise keep their
// pages: after a listing of 100,000 files, or the reading of as many capture
// times on threads of their own, some megabytes each. Takes about a
// millisecond; call it once such work has let go of its memory.
void ReturnFreeMemory();
