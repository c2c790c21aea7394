#pragma once
#include <sys/types.h>

// The child playing the current sound; 0 when none is known, -1 after a
// failed fork.
extern pid_t g_sound_pid;

// Plays a sound buffer (RIFF/WAVE or raw 16-bit mono 44100 Hz samples) in a
// child process and returns 1 at once. The caller may free data on return.
int PlaySound(const char* data, int size);

// Ends the playing child, if any.
void StopSound();
