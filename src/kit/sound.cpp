#include "kit/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/audio_pcm.h"
#include "kit/audio_stream.h"
#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/files.h"
#include "kit/handles.h"
#include "kit/ogg_decoder.h"
#include "kit/wav_decoder.h"

namespace kit {

namespace {

constexpr int kMaxPlayBuffers = 64;
constexpr int kStreamBufferCount = 6;     // buffers per streaming play (about 280 ms at 44.1 kHz)
constexpr int kStreamChunkFrames = 2048;  // frames per buffer
constexpr int kStreamPrefill = 2;  // filled when the play starts; the audio thread does the rest
constexpr int kAudioThreadPeriodMs = 10;  // how often streams are topped up
constexpr int64_t kPendingGraceMs = 60;   // a play the pump has not started by then starts anyway
constexpr int kBlockingPollMs = 5;
constexpr int64_t kBlockingSlackMs =
    2000;  // a blocking play never waits longer than its length plus this

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One sound's data, shared by a handle and its duplicates.
struct SoundData {
  std::shared_ptr<const PcmSound> pcm;              // WAV: decoded whole
  std::shared_ptr<const std::vector<uint8_t>> ogg;  // Ogg: decoded while playing
  int rate = 0;
  int64_t frames = 0;
  ALuint buffer = 0;  // the decoded sound as one stereo buffer (WAV with a device)
  ~SoundData();
};

// One play buffer of a handle.
struct Voice {
  ALuint source = 0;
  ALuint queue[kStreamBufferCount] = {};
  std::vector<ALuint> idle;             // stream buffers not queued
  std::unique_ptr<AudioStream> stream;  // while streaming
  bool streamEnded = true;              // nothing more to queue
  bool pending = false;                 // asked to start, waiting for the pump
  int64_t requestMs = 0;                // when (steady clock)
  uint64_t serial = 0;                  // order of plays, 0 = never played
  bool loop = false;
  // Silent bookkeeping: the play started at startMs and lasts lengthMs on the kit's clock.
  bool silentActive = false;
  int64_t startMs = 0;
  int64_t lengthMs = 0;
};

struct Sound {
  std::shared_ptr<SoundData> data;
  std::vector<Voice> voices;
  int volume = 255;
  int frequency = 0;  // 0: the file's own rate
  int loopPointMs = 0;
  ~Sound();
};

struct State {
  std::mutex lock;  // guards everything below; the audio thread takes it too
  bool initialized = false;
  bool exitHookSet = false;
  std::string deviceName;
  int loopbackRate = 0;  // > 0: the next device opened is a loopback device at this rate
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // set while a loopback device is open
  std::vector<float> rendered;                     // its mix since the last take
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool directChannels = false;
  HandleTable<Sound> sounds;
  std::vector<std::pair<int, int>> pending;  // (handle, voice) waiting for the pump
  std::vector<std::pair<int, int>> streams;  // (handle, voice) streaming
  std::vector<int16_t> chunk;
  uint64_t nextSerial = 1;
  int musicVolume = 255;
  std::thread thread;
  bool stopThread = false;
  std::condition_variable wake;
};

// Never destroyed: the audio thread and the exit hook may still use it late in the exit.
State& S() {
  static State* state = new State;
  return *state;
}

bool Live() { return S().context != nullptr; }

SoundData::~SoundData() {
  if (buffer != 0 && Live()) alDeleteBuffers(1, &buffer);
}

void ReleaseVoice(Voice& v) {
  if (!Live()) return;
  if (v.source != 0) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
    v.source = 0;
  }
  if (v.queue[0] != 0) {
    alDeleteBuffers(kStreamBufferCount, v.queue);
    std::fill(std::begin(v.queue), std::end(v.queue), 0u);
  }
}

Sound::~Sound() {
  // Sources go before the shared data, so its buffer is no longer attached when it is freed.
  for (Voice& v : voices) ReleaseVoice(v);
}

float GainOf(int volume) {
  if (volume <= 0) return 0.0f;
  if (volume >= 255) return 1.0f;
  return static_cast<float>(volume) / 255.0f;
}

int RateOf(const Sound& s) { return s.frequency > 0 ? s.frequency : s.data->rate; }

float PitchOf(const Sound& s) {
  float pitch = static_cast<float>(RateOf(s)) / static_cast<float>(s.data->rate);
  return std::clamp(pitch, 1.0f / 256.0f, 255.0f);
}

int64_t LoopFrameOf(const Sound& s) {
  return static_cast<int64_t>(s.loopPointMs) * s.data->rate / 1000;
}

// Stops a play at once and forgets its stream.
void HaltVoice(Voice& v) {
  v.silentActive = false;
  v.stream.reset();
  v.streamEnded = true;
  if (Live() && v.source != 0) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
  }
  v.idle.clear();
  if (v.queue[0] != 0) v.idle.assign(std::begin(v.queue), std::end(v.queue));
}

bool VoiceBusy(const Voice& v) {
  if (v.pending) return true;
  if (!Live()) return v.silentActive && (v.loop || NowMs() < v.startMs + v.lengthMs);
  if (v.stream && !v.streamEnded) return true;
  if (v.source == 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool EnsureSource(Voice& v) {
  if (v.source != 0) return true;
  alGetError();
  alGenSources(1, &v.source);
  if (alGetError() != AL_NO_ERROR) {
    v.source = 0;
    return false;
  }
  alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  if (S().directChannels) alSourcei(v.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  return true;
}

// Decodes the next piece of a streaming play into buf. False when nothing was left.
bool FillStreamBuffer(Voice& v, ALuint buf, int rate) {
  std::vector<int16_t>& chunk = S().chunk;
  chunk.resize(2 * kStreamChunkFrames);
  int n = v.stream->ReadStereo(chunk.data(), kStreamChunkFrames);
  if (n < kStreamChunkFrames) v.streamEnded = true;
  if (n <= 0) return false;
  alBufferData(buf, AL_FORMAT_STEREO16, chunk.data(), n * 4, rate);
  return true;
}

void StartVoice(int handle, Sound& s, int index) {
  Voice& v = s.voices[static_cast<size_t>(index)];
  v.pending = false;
  HaltVoice(v);
  if (!Live()) {
    // Silent: the play lasts the sound's length at its playback rate.
    v.silentActive = true;
    v.startMs = NowMs();
    v.lengthMs = (s.data->frames * 1000 + RateOf(s) - 1) / RateOf(s);
    return;
  }
  if (!EnsureSource(v)) return;
  alSourcef(v.source, AL_GAIN, GainOf(s.volume));
  alSourcef(v.source, AL_PITCH, PitchOf(s));
  bool streamed = s.data->ogg != nullptr || (v.loop && LoopFrameOf(s) > 0);
  if (!streamed) {
    alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(s.data->buffer));
    alSourcePlay(v.source);
    return;
  }
  v.stream = s.data->ogg ? AudioStream::FromOgg(s.data->ogg) : AudioStream::FromPcm(s.data->pcm);
  if (!v.stream) return;
  v.stream->SetLoop(v.loop, LoopFrameOf(s));
  v.streamEnded = false;
  if (v.queue[0] == 0) {
    alGetError();
    alGenBuffers(kStreamBufferCount, v.queue);
    if (alGetError() != AL_NO_ERROR) {
      std::fill(std::begin(v.queue), std::end(v.queue), 0u);
      HaltVoice(v);
      return;
    }
    v.idle.assign(std::begin(v.queue), std::end(v.queue));
  }
  alSourcei(v.source, AL_LOOPING, AL_FALSE);
  int queued = 0;
  while (queued < kStreamPrefill && !v.idle.empty() && !v.streamEnded &&
         FillStreamBuffer(v, v.idle.back(), s.data->rate)) {
    alSourceQueueBuffers(v.source, 1, &v.idle.back());
    v.idle.pop_back();
    ++queued;
  }
  if (queued == 0) {
    HaltVoice(v);
    return;
  }
  alSourcePlay(v.source);
  auto entry = std::make_pair(handle, index);
  if (std::find(S().streams.begin(), S().streams.end(), entry) == S().streams.end()) {
    S().streams.push_back(entry);
  }
}

// Starts waiting plays: all of them, or (from the audio thread) those the pump has left waiting.
void FlushPending(bool overdueOnly) {
  State& st = S();
  int64_t now = SteadyMs();
  std::vector<std::pair<int, int>> keep;
  // Starting may add streams but never pending plays, so the list is stable while we walk it.
  for (const auto& [handle, index] : st.pending) {
    Sound* s = st.sounds.Get(handle);
    if (s == nullptr || index >= static_cast<int>(s->voices.size())) continue;
    Voice& v = s->voices[static_cast<size_t>(index)];
    if (!v.pending) continue;
    if (overdueOnly && now - v.requestMs < kPendingGraceMs) {
      keep.emplace_back(handle, index);
      continue;
    }
    StartVoice(handle, *s, index);
  }
  st.pending = std::move(keep);
}

// Tops up the buffer queues of streaming plays; restarts a play its queue ran dry under.
void RefillStreams() {
  State& st = S();
  for (size_t k = 0; k < st.streams.size();) {
    auto [handle, index] = st.streams[k];
    Sound* s = st.sounds.Get(handle);
    Voice* v = (s != nullptr && index < static_cast<int>(s->voices.size()))
                   ? &s->voices[static_cast<size_t>(index)]
                   : nullptr;
    if (v == nullptr || !v->stream || v->source == 0) {
      st.streams.erase(st.streams.begin() + static_cast<long>(k));
      continue;
    }
    ALint processed = 0;
    alGetSourcei(v->source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
      ALuint buf = 0;
      alSourceUnqueueBuffers(v->source, 1, &buf);
      v->idle.push_back(buf);
    }
    bool added = false;
    while (!v->idle.empty() && !v->streamEnded &&
           FillStreamBuffer(*v, v->idle.back(), s->data->rate)) {
      alSourceQueueBuffers(v->source, 1, &v->idle.back());
      v->idle.pop_back();
      added = true;
    }
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING) {
      if (queued > 0 && (!v->streamEnded || added)) {
        alSourcePlay(v->source);
      } else if (v->streamEnded) {
        v->stream.reset();
        st.streams.erase(st.streams.begin() + static_cast<long>(k));
        continue;
      }
    }
    ++k;
  }
}

void AudioThread() {
  State& st = S();
  std::unique_lock<std::mutex> lk(st.lock);
  while (!st.stopThread) {
    st.wake.wait_for(lk, std::chrono::milliseconds(kAudioThreadPeriodMs));
    if (st.stopThread) break;
    RefillStreams();
    FlushPending(true);
  }
}

void CloseDevice() {
  State& st = S();
  if (st.context != nullptr) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(st.context);
    st.context = nullptr;
  }
  if (st.device != nullptr) {
    alcCloseDevice(st.device);
    st.device = nullptr;
  }
  st.renderSamples = nullptr;
}

// OpenAL Soft's loopback device (ALC_SOFT_loopback): stereo float frames at `rate`, mixed only
// when asked. Null when the library lacks it.
ALCdevice* OpenLoopbackDevice(int rate, std::vector<ALCint>& attributes) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || render == nullptr) return nullptr;
  ALCdevice* device = open(nullptr);
  if (device == nullptr) return nullptr;
  S().renderSamples = render;
  // The mix exactly as the sources sum: no limiter, no HRTF.
  attributes.insert(
      attributes.begin(),
      {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
       ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
  return device;
}

void OpenDevice() {
  State& st = S();
  // Room for every play buffer the game's sounds may hold at once.
  std::vector<ALCint> attributes = {ALC_MONO_SOURCES, 16, ALC_STEREO_SOURCES, 496, 0};
  if (st.loopbackRate > 0) {
    st.device = OpenLoopbackDevice(st.loopbackRate, attributes);
  } else {
    st.device = alcOpenDevice(st.deviceName.empty() ? nullptr : st.deviceName.c_str());
  }
  if (st.device == nullptr) return;
  st.context = alcCreateContext(st.device, attributes.data());
  if (st.context == nullptr || alcMakeContextCurrent(st.context) != ALC_TRUE) {
    CloseDevice();
    return;
  }
  st.directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
  alDistanceModel(AL_NONE);
  alListenerf(AL_GAIN, 1.0f);
  alGetError();
}

Sound* Find(int handle) { return S().sounds.Get(handle); }

int AddSound(std::shared_ptr<SoundData> data, int bufferCount) {
  auto sound = std::make_unique<Sound>();
  sound->data = std::move(data);
  sound->voices.resize(static_cast<size_t>(std::clamp(bufferCount, 1, kMaxPlayBuffers)));
  return S().sounds.Add(std::move(sound));
}

// Makes the OpenAL buffer of a decoded sound: always stereo, a mono sound on both channels at
// its full level.
bool MakeBuffer(SoundData& data) {
  const PcmSound& pcm = *data.pcm;
  std::vector<int16_t> stereo;
  const int16_t* samples = pcm.samples.data();
  if (pcm.channels == 1) {
    stereo.resize(pcm.samples.size() * 2);
    for (size_t i = 0; i < pcm.samples.size(); ++i)
      stereo[2 * i] = stereo[2 * i + 1] = pcm.samples[i];
    samples = stereo.data();
  }
  size_t bytes = pcm.Frames() * 4;
  if (bytes > static_cast<size_t>(INT32_MAX)) return false;
  alGetError();
  alGenBuffers(1, &data.buffer);
  if (alGetError() != AL_NO_ERROR) {
    data.buffer = 0;
    return false;
  }
  alBufferData(data.buffer, AL_FORMAT_STEREO16, samples, static_cast<ALsizei>(bytes), pcm.rate);
  return alGetError() == AL_NO_ERROR;
}

void ExitHook() { ShutdownSound(); }

// Mixes `frames` more frames of the loopback device into the record, in pieces short enough that
// streams are topped up between them as the audio thread would (it does not run).
void RenderFrames(int64_t frames) {
  State& st = S();
  constexpr int kPiece = 512;
  float piece[2 * kPiece];
  while (frames > 0) {
    int n = static_cast<int>(std::min<int64_t>(frames, kPiece));
    RefillStreams();
    FlushPending(true);
    st.renderSamples(st.device, piece, n);
    st.rendered.insert(st.rendered.end(), piece, piece + 2 * n);
    frames -= n;
  }
}

}  // namespace

int InitSound() {
  State& st = S();
  std::lock_guard<std::mutex> lk(st.lock);
  if (st.initialized) return 0;
  st.initialized = true;
  if (IsHeadless()) return 0;
  OpenDevice();
  if (!Live()) return 0;
  if (st.renderSamples != nullptr) return 0;  // a loopback device mixes only when asked
  if (!st.exitHookSet) {
    // The audio thread must be gone before the audio library tears itself down at exit.
    std::atexit(ExitHook);
    st.exitHookSet = true;
  }
  st.stopThread = false;
  st.thread = std::thread(AudioThread);
  return 0;
}

void ShutdownSound() {
  State& st = S();
  {
    std::lock_guard<std::mutex> lk(st.lock);
    st.stopThread = true;
  }
  st.wake.notify_all();
  if (st.thread.joinable()) st.thread.join();
  std::lock_guard<std::mutex> lk(st.lock);
  st.sounds.Clear();
  st.pending.clear();
  st.streams.clear();
  st.rendered.clear();
  CloseDevice();
  st.initialized = false;
  st.stopThread = false;
}

void UpdateSound() {
  std::lock_guard<std::mutex> lk(S().lock);
  FlushPending(false);
}

int LoadSound(const char* path, int bufferCount, int a3) {
  (void)a3;
  InitSound();
  std::vector<uint8_t> bytes;
  if (!LoadFileBytes(path, bytes)) return -1;
  auto data = std::make_shared<SoundData>();
  if (LooksLikeOgg(bytes.data(), bytes.size())) {
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    OggStream probe;
    if (!probe.Open(shared)) return -1;
    data->rate = probe.Rate();
    data->frames = probe.TotalFrames();
    data->ogg = std::move(shared);
  } else {
    PcmSound pcm;
    if (!DecodeWav(bytes.data(), bytes.size(), pcm)) return -1;
    data->rate = pcm.rate;
    data->frames = static_cast<int64_t>(pcm.Frames());
    data->pcm = std::make_shared<const PcmSound>(std::move(pcm));
  }
  std::lock_guard<std::mutex> lk(S().lock);
  if (Live() && data->pcm && !MakeBuffer(*data)) return -1;
  return AddSound(std::move(data), bufferCount);
}

int DuplicateSound(int source, int bufferCount) {
  std::lock_guard<std::mutex> lk(S().lock);
  Sound* s = Find(source);
  if (s == nullptr) return -1;
  return AddSound(s->data, bufferCount);
}

int PlaySoundHandle(int sound, int playType, int fromStart) {
  (void)fromStart;  // every play starts from the beginning
  if (playType != kPlayBlocking && playType != kPlayBackground && playType != kPlayLoop) return -1;
  State& st = S();
  std::unique_lock<std::mutex> lk(st.lock);
  Sound* s = Find(sound);
  if (s == nullptr) return -1;
  // A free play buffer, or else the one whose play is oldest (it restarts).
  int index = 0;
  for (int i = 0; i < static_cast<int>(s->voices.size()); ++i) {
    const Voice& v = s->voices[static_cast<size_t>(i)];
    if (!VoiceBusy(v)) {
      index = i;
      break;
    }
    if (v.serial < s->voices[static_cast<size_t>(index)].serial) index = i;
  }
  Voice& v = s->voices[static_cast<size_t>(index)];
  v.loop = playType == kPlayLoop;
  v.serial = st.nextSerial++;
  if (!Live()) {
    StartVoice(sound, *s, index);
    return 0;
  }
  if (playType != kPlayBlocking) {
    if (!v.pending) st.pending.emplace_back(sound, index);
    v.pending = true;
    v.requestMs = SteadyMs();
    return 0;
  }
  // Blocking: everything asked for so far starts first, then this play, and we wait for it.
  FlushPending(false);
  StartVoice(sound, *s, index);
  uint64_t serial = v.serial;
  int64_t deadline = SteadyMs() + s->data->frames * 1000 / RateOf(*s) + kBlockingSlackMs;
  for (;;) {
    if (st.renderSamples != nullptr) {
      // Nothing mixes a loopback device but us: mix on until the play ends.
      RenderFrames(kBlockingPollMs * int64_t{st.loopbackRate} / 1000);
    } else {
      lk.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(kBlockingPollMs));
      lk.lock();
    }
    Sound* now = Find(sound);
    if (now == nullptr || SteadyMs() > deadline) break;
    const Voice& mine = now->voices[static_cast<size_t>(index)];
    if (mine.serial != serial || !VoiceBusy(mine)) break;
  }
  return 0;
}

int StopSound(int sound) {
  std::lock_guard<std::mutex> lk(S().lock);
  Sound* s = Find(sound);
  if (s == nullptr) return -1;
  for (Voice& v : s->voices) {
    v.pending = false;
    HaltVoice(v);
  }
  return 0;
}

int DeleteSound(int sound) {
  std::lock_guard<std::mutex> lk(S().lock);
  return S().sounds.Remove(sound) ? 0 : -1;
}

int IsSoundPlaying(int sound) {
  std::lock_guard<std::mutex> lk(S().lock);
  Sound* s = Find(sound);
  if (s == nullptr) return 0;
  for (const Voice& v : s->voices) {
    if (VoiceBusy(v)) return 1;
  }
  return 0;
}

int SetSoundVolume(int volume, int sound) {
  std::lock_guard<std::mutex> lk(S().lock);
  Sound* s = Find(sound);
  if (s == nullptr) return -1;
  s->volume = volume;
  if (Live()) {
    for (const Voice& v : s->voices) {
      if (v.source != 0) alSourcef(v.source, AL_GAIN, GainOf(volume));
    }
  }
  return 0;
}

int SetSoundFrequency(int frequencyHz, int sound) {
  std::lock_guard<std::mutex> lk(S().lock);
  Sound* s = Find(sound);
  if (s == nullptr) return -1;
  s->frequency = frequencyHz > 0 ? frequencyHz : 0;
  if (Live()) {
    for (const Voice& v : s->voices) {
      if (v.source != 0) alSourcef(v.source, AL_PITCH, PitchOf(*s));
    }
  }
  return 0;
}

int SetSoundLoopPointMs(int ms, int sound) {
  std::lock_guard<std::mutex> lk(S().lock);
  Sound* s = Find(sound);
  if (s == nullptr) return -1;
  s->loopPointMs = ms > 0 ? ms : 0;
  return 0;
}

int SetMusicVolume(int volume) {
  std::lock_guard<std::mutex> lk(S().lock);
  S().musicVolume = volume;
  return 0;
}

void SetSoundDevice(const char* name) {
  std::lock_guard<std::mutex> lk(S().lock);
  S().deviceName = name != nullptr ? name : "";
}

bool IsSoundDeviceOpen() {
  std::lock_guard<std::mutex> lk(S().lock);
  return Live();
}

void SetSoundLoopback(int rate) {
  std::lock_guard<std::mutex> lk(S().lock);
  S().loopbackRate = rate > 0 ? rate : 0;
}

bool RenderSound(int frames) {
  std::lock_guard<std::mutex> lk(S().lock);
  if (!Live() || S().renderSamples == nullptr) return false;
  RenderFrames(frames > 0 ? frames : 0);
  return true;
}

std::vector<float> TakeRenderedSound() {
  std::lock_guard<std::mutex> lk(S().lock);
  return std::exchange(S().rendered, {});
}

}  // namespace kit
