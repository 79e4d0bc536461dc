// Where a read's bytes come from besides a plain read(): slices of a chunk
// fetched by the team at once. FileBytes (the file's own, or its gzip
// archive's) is in datafiles.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plot/workteam.h"

namespace datafile::read {

// Fills buf with up to size bytes of the file from offset on, the team
// reading a slice each; offset moves past what was read. As read() would:
// the bytes up to the first slice the file ends in, -1 on an error before any.
long readInSlices(AWorkTeam& team, int fd, std::uint64_t& offset, char* buf, std::size_t size);

}  // namespace datafile::read
