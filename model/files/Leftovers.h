#pragma once
#include <string>

// What a run leaves beside its outputs and in the work folder while it works (the temporary file of
// an output, the old file kept while files are placed together, a scratch folder of an external
// program) is named ".corvidane-<pid>-<token>-...", the token drawn once per process. A run ends by
// removing its own, but a process that was killed or crashed cannot: such leftovers are removed later
// by whichever instance looks there.
//
// Whether a leftover is still in use is told by a lock its owner holds for as long as it needs it
// (flock on the file or the folder, released by the system when the owner ends however it ends), not
// by the process id in its name: an instance in another PID namespace (a sandboxed or containerised
// copy on the same folder) has ids this one cannot see, and one run as process 1 of a container has
// the id of a process that always runs.

// The start of the names of this process's leftovers: ".corvidane-<pid>-<token>-". A sweep leaves
// them to this process (which removes its own), so that where locks are only per process (NFS) a
// sweep never takes a lock this process holds; the token keeps a later process of the same id (the
// next start of a container, again process 1) from taking them for its own.
const std::string& LeftoverPrefix();

// Locks the leftover open at fd for as long as that descriptor (or a copy of it, such as a child's
// standard output) stays open: its owner holds it so. False when another already holds its lock.
[[nodiscard]] bool LockLeftover(int fd);
// Opens what is at path (a file or a folder; a link is not followed, and nothing waits, not even a
// FIFO) and takes its lock: the descriptor that holds it, for the caller to close when it no longer
// needs the leftover; -1 when it cannot be opened or another holds the lock.
[[nodiscard]] int OpenLockedLeftover(const std::string& path);

// Removes from folder (not below it) the leftovers of other processes that no owner holds any more:
// files, and folders with all they hold. An entry changed within the last minute stays too, so that
// one whose owner is about to lock it (a name just made) is never taken. Returns how many entries
// were removed.
int RemoveDeadLeftovers(const std::string& folder);

// RemoveDeadLeftovers for a folder a run is about to write into: a batch of thousands of outputs in
// one folder looks at the folder once, and again only once a leftover that was too young to judge
// then (a minute has not passed since it changed) may be judged.
void RemoveDeadLeftoversOnce(const std::string& folder);
