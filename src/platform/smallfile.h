// Reading a small file whole, by the one rule for every file the program
// reads at start or on its own (settings, the help library): only a regular
// file of bounded size, opened without waiting, so a FIFO or a device in its
// place neither holds up the start nor is read.
#pragma once

#include <cstddef>
#include <string>

// The bytes of the file at path; false unless it is a regular file of at
// most limit bytes. Never waits on a pipe or a device, and never reads more
// than limit bytes (one more, from a file that grows meanwhile).
bool readSmallFile(const std::string& path, std::string& text, std::size_t limit);
