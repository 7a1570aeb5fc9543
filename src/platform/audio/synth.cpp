#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

namespace rb::audio {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kSynthRate);

using Buffer = std::vector<float>;

int Samples(float seconds) { return static_cast<int>(seconds * kRate); }

// While a recipe runs only to learn its length, the writers size the buffer and skip the samples.
thread_local bool tLengthOnly = false;

// A small deterministic noise source, so the sounds are the same on every run.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

enum class Wave { Sine, Square, Saw, Triangle };

float Osc(Wave w, float phase) {  // phase in cycles
  float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Square: return p < 0.5f ? 0.6f : -0.6f;
    case Wave::Saw: return (2 * p - 1) * 0.6f;
    case Wave::Triangle: return 1 - 4 * std::fabs(p - 0.5f);
    default: return std::sin(2 * kPi * p);
  }
}

// Attack-decay envelope: rises over `attack` seconds, then falls exponentially.
float Env(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Adds a tone sweeping from f0 to f1 (Hz) at `at` seconds.
void Tone(Buffer& b, float at, float dur, float f0, float f1, Wave w, float gain, float attack = 0.005f,
          float decay = 0.1f) {
  int start = Samples(at), n = Samples(dur);
  if (static_cast<int>(b.size()) < start + n) b.resize(start + n, 0);
  if (tLengthOnly) return;
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = f0 + (f1 - f0) * (t / dur);
    phase += f / kRate;
    float tail = std::min(1.0f, (dur - t) * 200);  // no click at the end
    b[start + i] += Osc(w, phase) * Env(t, attack, decay) * gain * tail;
  }
}

// Adds filtered noise: `brightness` 0..1 (0 dull rumble, 1 hiss).
void NoiseBurst(Buffer& b, float at, float dur, float gain, float brightness, float decay, uint32_t seed = 1) {
  int start = Samples(at), n = Samples(dur);
  if (static_cast<int>(b.size()) < start + n) b.resize(start + n, 0);
  if (tLengthOnly) return;
  Noise noise;
  noise.state ^= seed * 2654435761u;
  float lp = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    lp += (noise.Next() - lp) * (0.02f + 0.9f * brightness);
    float tail = std::min(1.0f, (dur - t) * 200);
    b[start + i] += lp * Env(t, 0.002f, decay) * gain * tail;
  }
}

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

Buffer Normalise(Buffer b, float peak = 0.8f) {
  if (tLengthOnly) return b;
  float m = 0;
  for (float x : b) m = std::max(m, std::fabs(x));
  if (m > 0)
    for (float& x : b) x *= peak / m;
  return b;
}

// A tune of `bars` bars of four beats at `bpm`, built beat by beat; its length is exactly whole bars so it
// loops without a gap.
Buffer Tune(int bpm, int bars, const std::function<void(Buffer&, int beat, float at, float beatLen)>& beat) {
  float beatLen = 60.0f / static_cast<float>(bpm);
  Buffer b(Samples(beatLen * 4 * static_cast<float>(bars)), 0);
  size_t length = b.size();
  for (int i = 0; i < bars * 4; ++i) beat(b, i, static_cast<float>(i) * beatLen, beatLen);
  // Notes that ring past the end fold back to the start, so the loop point is seamless.
  if (!tLengthOnly)
    for (size_t i = length; i < b.size(); ++i) b[i - length] += b[i];
  b.resize(length);
  return Normalise(std::move(b), 0.6f);
}

// The recipes: each writes its sound into `add`, called once per sound in this order.
void Record(const std::function<void(const char* name, Buffer b, bool music)>& add) {
  Buffer b;

  b = {};
  Tone(b, 0, 0.06f, 1400, 900, Wave::Square, 0.5f, 0.001f, 0.02f);
  add("ButtonClick", b, false);

  b = {};
  Tone(b, 0, 0.35f, Note(-9), Note(-9), Wave::Triangle, 0.6f, 0.01f, 0.15f);
  Tone(b, 0.08f, 0.35f, Note(-5), Note(-5), Wave::Triangle, 0.5f, 0.01f, 0.15f);
  Tone(b, 0.16f, 0.5f, Note(0), Note(0), Wave::Triangle, 0.5f, 0.01f, 0.2f);
  add("VehicleSelectionSound", b, false);

  b = {};
  const int fanfare[5] = {3, 7, 10, 15, 10};  // C E G C G
  for (int i = 0; i < 5; ++i)
    Tone(b, 0.12f * i, 0.3f, Note(fanfare[i]), Note(fanfare[i]), Wave::Square, 0.4f, 0.005f, 0.12f);
  Tone(b, 0.6f, 0.9f, Note(15), Note(15), Wave::Square, 0.45f, 0.01f, 0.4f);
  Tone(b, 0.6f, 0.9f, Note(10), Note(10), Wave::Triangle, 0.4f, 0.01f, 0.4f);
  add("LevelWin", b, false);

  b = {};
  for (int i = 0; i < 4; ++i) Tone(b, 0.25f * i, 0.4f, Note(3 - 2 * i), Note(2 - 2 * i), Wave::Saw, 0.45f, 0.01f, 0.2f);
  Tone(b, 1.0f, 0.9f, Note(-8), Note(-10), Wave::Saw, 0.45f, 0.01f, 0.5f);
  add("LevelFail", b, false);

  b = {};
  NoiseBurst(b, 0, 0.7f, 1.0f, 0.35f, 0.18f, 3);
  Tone(b, 0, 0.5f, 120, 40, Wave::Sine, 0.8f, 0.002f, 0.15f);
  add("EnemyKilled", b, false);

  b = {};
  NoiseBurst(b, 0, 1.2f, 1.0f, 0.25f, 0.3f, 4);
  Tone(b, 0, 0.9f, 90, 30, Wave::Sine, 0.9f, 0.002f, 0.3f);
  add("Explosion", b, false);

  b = {};
  Tone(b, 0, 0.15f, Note(3), Note(10), Wave::Sine, 0.6f, 0.005f, 0.1f);
  Tone(b, 0.1f, 0.3f, Note(15), Note(22), Wave::Sine, 0.6f, 0.005f, 0.12f);
  add("HealthPick", b, false);

  b = {};
  for (int i = 0; i < 3; ++i) NoiseBurst(b, 0.06f * i, 0.06f, 0.7f, 0.9f, 0.015f, 10 + i);
  Tone(b, 0.18f, 0.12f, 900, 1300, Wave::Square, 0.3f, 0.002f, 0.05f);
  add("BulletPick", b, false);

  b = {};
  Tone(b, 0, 0.35f, 200, 600, Wave::Saw, 0.5f, 0.01f, 0.2f);
  NoiseBurst(b, 0, 0.35f, 0.3f, 0.6f, 0.2f, 20);
  add("RocketPick", b, false);

  b = {};
  Tone(b, 0, 0.08f, Note(23), Note(23), Wave::Square, 0.4f, 0.001f, 0.05f);
  Tone(b, 0.07f, 0.3f, Note(28), Note(28), Wave::Square, 0.4f, 0.001f, 0.12f);
  add("Coins", b, false);

  b = {};
  Tone(b, 0, 0.1f, Note(30), Note(30), Wave::Sine, 0.5f, 0.001f, 0.04f);
  add("CoinPop", b, false);

  b = {};
  NoiseBurst(b, 0, 0.9f, 0.8f, 0.7f, 0.5f, 30);
  Tone(b, 0, 0.9f, 150, 900, Wave::Saw, 0.35f, 0.05f, 0.6f);
  add("NOs", b, false);

  b = {};
  Tone(b, 0, 0.2f, Note(12), Note(12), Wave::Triangle, 0.5f, 0.005f, 0.1f);
  Tone(b, 0.1f, 0.2f, Note(16), Note(16), Wave::Triangle, 0.5f, 0.005f, 0.1f);
  Tone(b, 0.2f, 0.5f, Note(19), Note(19), Wave::Triangle, 0.5f, 0.005f, 0.25f);
  add("Perfect", b, false);

  b = {};
  Tone(b, 0, 0.3f, Note(7), Note(7), Wave::Triangle, 0.5f, 0.005f, 0.12f);
  Tone(b, 0.08f, 0.3f, Note(12), Note(12), Wave::Triangle, 0.5f, 0.005f, 0.12f);
  add("Claim", b, false);

  b = {};
  NoiseBurst(b, 0, 0.25f, 0.8f, 0.5f, 0.06f, 40);
  Tone(b, 0, 0.2f, 300, 120, Wave::Square, 0.4f, 0.001f, 0.06f);
  add("GoodHit", b, false);

  b = {};
  NoiseBurst(b, 0, 0.35f, 1.0f, 0.2f, 0.1f, 41);
  Tone(b, 0, 0.3f, 90, 45, Wave::Sine, 0.8f, 0.001f, 0.1f);
  add("BadHit", b, false);

  b = {};
  NoiseBurst(b, 0, 0.12f, 1.0f, 0.8f, 0.025f, 50);
  Tone(b, 0, 0.08f, 220, 80, Wave::Square, 0.4f, 0.001f, 0.02f);
  add("GunShot", b, false);

  b = {};
  NoiseBurst(b, 0, 0.8f, 0.8f, 0.55f, 0.35f, 51);
  Tone(b, 0, 0.6f, 500, 180, Wave::Saw, 0.25f, 0.02f, 0.3f);
  add("MissileLaunch", b, false);

  // One second of engine hum that loops cleanly: whole cycles of 60 Hz and its harmonics.
  b.assign(kSynthRate, 0);
  if (!tLengthOnly) {
    Noise noise;
    float lp = 0;
    for (int i = 0; i < kSynthRate; ++i) {
      float t = static_cast<float>(i) / kRate;
      lp += (noise.Next() - lp) * 0.05f;
      b[i] = 0.5f * Osc(Wave::Saw, 60 * t) + 0.25f * Osc(Wave::Square, 120 * t) + 0.3f * lp;
    }
  }
  add("Engine", b, false);

  // The menu tune: a calm progression, bass and arpeggio, 8 bars at 100 beats per minute.
  const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};  // A, F#m, D, E (from A)
  add("Music",
      Tune(100, 8,
           [&](Buffer& out, int beat, float at, float len) {
             const int* c = chords[(beat / 4) % 4];
             Tone(out, at, len * 1.5f, Note(c[0] - 24), Note(c[0] - 24), Wave::Triangle, 0.5f, 0.01f, 0.5f);
             for (int k = 0; k < 2; ++k) {
               int n = c[(beat * 2 + k) % 3];
               Tone(out, at + k * len / 2, len, Note(n), Note(n), Wave::Sine, 0.25f, 0.01f, 0.25f);
             }
           }),
      true);

  // The level tune: driving bass line with kick and snare, 8 bars at 140 beats per minute.
  add("GamePlay",
      Tune(140, 8,
           [&](Buffer& out, int beat, float at, float len) {
             const int roots[4] = {-12, -12, -9, -14};
             int root = roots[(beat / 4) % 4];
             for (int k = 0; k < 2; ++k)
               Tone(out, at + k * len / 2, len / 2, Note(root - 12 + (k ? 12 : 0)), Note(root - 12 + (k ? 12 : 0)),
                    Wave::Saw, 0.35f, 0.005f, 0.1f);
             Tone(out, at, 0.25f, 110, 40, Wave::Sine, 0.9f, 0.001f, 0.08f);  // kick
             if (beat % 2 == 1) NoiseBurst(out, at, 0.2f, 0.5f, 0.7f, 0.06f, 60 + beat);  // snare
             NoiseBurst(out, at + len / 2, 0.05f, 0.15f, 1.0f, 0.01f, 90 + beat);  // hat
           }),
      true);
}

void Put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, static_cast<uint16_t>(v));
  Put16(o, static_cast<uint16_t>(v >> 16));
}
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
  std::vector<uint8_t> o;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  o.reserve(44 + data);
  o.insert(o.end(), {'R', 'I', 'F', 'F'});
  Put32(o, 36 + data);
  o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(o, 16);
  Put16(o, 1);  // PCM
  Put16(o, 1);  // mono
  Put32(o, static_cast<uint32_t>(rate));
  Put32(o, static_cast<uint32_t>(rate * 2));
  Put16(o, 2);
  Put16(o, 16);
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  Put32(o, data);
  for (float x : samples) {
    float c = std::clamp(x, -1.0f, 1.0f);
    Put16(o, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
  }
  return o;
}

bool WavLength(const std::vector<uint8_t>& w, double& seconds, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (w.size() < 12 || std::memcmp(w.data(), "RIFF", 4) != 0 || std::memcmp(w.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  size_t pos = 12;
  uint32_t byteRate = 0;
  while (pos + 8 <= w.size()) {
    uint32_t size = Get32(w.data() + pos + 4);
    const uint8_t* body = w.data() + pos + 8;
    if (size > w.size() - pos - 8) return fail("WAV chunk runs past the end of the file");
    if (std::memcmp(w.data() + pos, "fmt ", 4) == 0) {
      if (size < 16) return fail("WAV format chunk too short");
      if (Get16(body) != 1) return fail("only PCM WAV is played");
      byteRate = Get32(body + 8);
    } else if (std::memcmp(w.data() + pos, "data", 4) == 0) {
      if (byteRate == 0) return fail("WAV data before its format");
      seconds = static_cast<double>(size) / byteRate;
      return true;
    }
    pos += 8 + size + (size & 1);
  }
  return fail("WAV file has no sound data");
}

struct SynthSound::Recording {
  size_t index = 0;  // which sound of the recipes
  std::once_flag once;
  std::shared_ptr<const std::vector<uint8_t>> wav;
};

namespace {

// The lengths come from a run of the recipes that only sizes the buffers: cheap, and exactly the length
// the full recording has.
std::vector<SynthSound> Catalogue() {
  std::vector<SynthSound> sounds;
  tLengthOnly = true;
  Record([&](const char* name, Buffer b, bool music) {
    SynthSound s;
    s.name = name;
    s.music = music;
    s.seconds = static_cast<double>(b.size()) / kSynthRate;
    s.recording = std::make_shared<SynthSound::Recording>();
    s.recording->index = sounds.size();
    sounds.push_back(std::move(s));
  });
  tLengthOnly = false;
  return sounds;
}

// Runs the recipes with only the wanted one making samples: each sound's writing starts after the previous
// sound is added, so the mode is set there for the next one.
std::shared_ptr<const std::vector<uint8_t>> Synthesize(size_t index) {
  std::shared_ptr<const std::vector<uint8_t>> wav;
  size_t i = 0;
  tLengthOnly = index != 0;
  Record([&](const char*, Buffer b, bool music) {
    if (i == index) wav = std::make_shared<const std::vector<uint8_t>>(EncodeWav(music ? b : Normalise(std::move(b))));
    tLengthOnly = ++i != index;
  });
  tLengthOnly = false;
  return wav;
}

}  // namespace

std::shared_ptr<const std::vector<uint8_t>> SynthSound::Wav() const {
  if (!recording) return nullptr;
  std::call_once(recording->once, [&] { recording->wav = Synthesize(recording->index); });
  return recording->wav;
}

const std::vector<SynthSound>& BuiltInSounds() {
  static const std::vector<SynthSound> sounds = Catalogue();
  return sounds;
}

}  // namespace rb::audio
