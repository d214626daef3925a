#pragma once
#include <sys/types.h>

// Keeps the external programs this process starts from outliving it, however it ends: a crash, an
// abort, SIGKILL. A small guard process, forked once when the first program starts, holds one end of
// a socket whose other end only this process holds. The process runner registers each program's
// process group when it starts and withdraws it before the program is reaped; when this process is
// gone for any reason, the kernel closes its end, and the guard kills every group still registered
// (a program's own children too, MAFFT's for one) and ends.
namespace ProgramGuard {

// Starts the guard unless it runs. Called before a program starts, so that registering it afterwards
// is one message: forking the guard takes long in a large process, and a program must not run
// unguarded meanwhile.
bool Start();
// A program whose process group is group started. False when no guard could be started: the program
// runs all the same, it is only not guarded.
bool Register(pid_t group);
// The program of this group has ended, or is about to be reaped.
void Withdraw(pid_t group);

// The guard's process id, 0 while there is none (for tests).
pid_t GuardProcess();

}  // namespace ProgramGuard
