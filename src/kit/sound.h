// Sound effects and music (OpenAL Soft). A sound handle owns its play buffers, which share one
// decoded sound: WAV files are decoded whole; Ogg Vorbis files (music) stay compressed in memory
// and are decoded while they play, on the kit's audio thread. With no audio device, an OpenAL
// failure or the headless backend the kit is silent and every call still behaves: handles are
// valid, volumes are stored and a sound counts as playing for its length on the clock.
#pragma once

#include <vector>

namespace kit {

// Play types of PlaySoundHandle.
inline constexpr int kPlayBlocking = 0;    // returns when the sound has ended
inline constexpr int kPlayBackground = 1;  // once, returns at once
inline constexpr int kPlayLoop = 3;        // loops (from the loop point) until stopped

// Opens the audio device. No device is not a failure (the kit is then silent): returns 0.
// Loading a sound first opens it too.
int InitSound();
// Stops everything, frees every sound handle and closes the device.
void ShutdownSound();
// The once-a-frame pump: starts the plays asked for since the last pump, each at the volume
// and frequency its handle has now (so a play followed by a volume change in the same frame is
// never heard at the old volume). Plays the pump leaves waiting start by themselves after a
// few frames' time.
void UpdateSound();

// path: WAV or Ogg Vorbis, read through the kit's file layer. bufferCount: how many plays of
// this handle may overlap. a3: unused. A new handle has volume 255, the file's own rate and no
// loop point. -1 when the file cannot be read or decoded.
int LoadSound(const char* path, int bufferCount, int a3);
// A new handle sharing source's sound, with its own play buffers, volume and frequency. The
// source may be deleted first. -1 for a bad source.
int DuplicateSound(int source, int bufferCount);
// Plays in a free play buffer of the handle; with every buffer busy the oldest play restarts.
// fromStart: plays always start from the beginning. -1 for a bad handle or play type.
int PlaySoundHandle(int sound, int playType, int fromStart);
// Stops every play of the handle.
int StopSound(int sound);
int DeleteSound(int sound);
// 1 while any play of the handle is sounding (loops until stopped), else 0 (also for a bad
// handle).
int IsSoundPlaying(int sound);
// Linear gain volume/255; 256 and above is full volume, 0 and below silence (the sound keeps
// playing). Applies to running plays and to later ones.
int SetSoundVolume(int volume, int sound);
// Playback rate in Hz (pitch = frequency / the file's rate); 0 restores the file's rate.
// Applies to running plays and to later ones.
int SetSoundFrequency(int frequencyHz, int sound);
// For loop plays started afterwards: on reaching the end, playback continues ms from the start.
int SetSoundLoopPointMs(int ms, int sound);
// The volume of the kit's own music player, which the game does not use: stored only.
int SetMusicVolume(int volume);

// For tests and tools: the OpenAL device InitSound opens (null or empty: the default device),
// and whether a device is open now.
void SetSoundDevice(const char* name);
bool IsSoundDeviceOpen();

// For tests: with a rate > 0, InitSound opens OpenAL Soft's loopback device instead of a real
// one (0, the default, goes back to the real device). It mixes stereo 32-bit float frames at that
// rate, exactly as the sources sum (no limiter), and only when RenderSound asks: a test plays
// sounds, mixes as many frames as it wants them to sound for, and reads the mix back without
// waiting on the clock. No audio thread runs; each RenderSound tops up the streaming plays, and a
// blocking play mixes until it ends. Takes effect at the next InitSound.
void SetSoundLoopback(int rate);
// Mixes `frames` more frames onto the record of the mix. False when no loopback device is open.
bool RenderSound(int frames);
// The mix since the last take, interleaved left and right, and forgets it.
std::vector<float> TakeRenderedSound();

}  // namespace kit
