// Which file a name reaches: for telling two outputs apart before anything is written.
#pragma once

#include <string>

// Whether path names the very file, FIFO or socket that standard output is, or on Linux one of
// its names (/dev/stdout, /dev/fd/1, /proc/self/fd/1): not merely the same terminal or
// /dev/null, which take two writers without harm. On Windows a device or pipe name is never
// opened to find out: a pipe would give it its one free instance.
bool NamesStandardOutput(const std::string& path);

// Whether two paths (UTF-8) name one file: one file (one inode, or on Windows one file index
// on one volume), or for files that do not exist yet one folder and one name (on Windows
// letter case aside as the file system sees it, Б and б).
bool SameFile(const std::string& a, const std::string& b);
