// veskrun and the terminal. A child runs in a process group of its own
// (child_process.h), so a signal meant for veskrun's group (timeout(1)
// signals its whole group) reaches veskrun alone, which stops the child in
// its own way. When veskrun is the terminal's foreground, the child's group
// becomes the foreground while it runs, as a shell does with a job, so
// what the terminal gives a foreground program the child gets too:
//
// | at the terminal                  | what happens                                  |
// |----------------------------------|-----------------------------------------------|
// | the child writes (also with      | it writes: it is the foreground               |
// | `stty tostop`) or reads          |                                               |
// | Ctrl+C, Ctrl+\                   | the child gets it; veskrun then ends by the   |
// |                                  | same signal (veskrun.h)                       |
// | Ctrl+Z, or the child uses the    | veskrun takes the terminal back and stops by  |
// | terminal while veskrun runs in   | the same signal, so the shell shows the job   |
// | the background (SIGTSTP,         | stopped; continued (fg, bg), it gives the     |
// | SIGTTIN, SIGTTOU)                | terminal to the child again where it has it,  |
// |                                  | and continues the child                       |
// | the child ends                   | veskrun takes the terminal back               |
//
// A child stopped in any other way (SIGSTOP), or where veskrun cannot
// stop (an orphaned process group, SIGTSTP ignored), is ended with a
// message rather than waited for.
#pragma once

#include <sys/types.h>

// A descriptor of the terminal whose foreground is veskrun's process group
// (standard input, output or error), or -1.
int foregroundTerminal();

// Makes `group` the foreground of `terminal` (blocking SIGTTOU meanwhile,
// which a process outside the foreground would otherwise get).
void handTerminal(int terminal, pid_t group);

// Whether `signal` is one that stops a process for job control.
bool isJobControlStop(int signal);

// The child's group `child` stopped by `signal`: veskrun takes back the
// terminal (`terminal`, -1 for none), stops by the same signal and, once
// continued, hands the terminal on again where it is veskrun's (updating
// `terminal`) and continues the child. False when veskrun did not stop.
bool followStop(int signal, int& terminal, pid_t child);
