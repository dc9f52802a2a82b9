#pragma once

class QSharedMemory;

// The single-instance segment on a System V host. Unlike a named segment that the system frees
// with its last handle, a System V segment outlives a copy that crashed; and its key comes from
// the inode of a key file, so a leftover whose key file is gone can block a later start for good.
namespace SingleInstanceUtil {

// Removes the segment under `guard`'s key when no process is attached to it and the process that
// created it has ended: a leftover nobody can own any more. A segment in use, or one just created
// by a copy that is starting at the same moment, is left alone. True when one was removed.
bool RemoveAbandonedSegment(const QSharedMemory& guard);

} // namespace SingleInstanceUtil
