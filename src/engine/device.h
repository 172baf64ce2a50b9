#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

namespace hj {

// One thing to draw, in window pixels (origin top left).
struct DrawCommand {
  enum class Kind { Image, Rect, Text };
  Kind kind = Kind::Image;
  Rect dst;
  Rect clip{0, 0, 1e9f, 1e9f};
  Color color{1, 1, 1, 1};
  // Image: what to draw; src in texture pixels (empty = whole texture).
  std::shared_ptr<Texture> texture;
  Rect src;
  float rotation = 0;  // degrees, clockwise on screen
  bool flipX = false, flipY = false;
  // Multiplies onto what is under it instead of covering it.
  bool multiply = false;
  // Text: UTF-8, laid out inside dst.
  std::string text;
  float fontSize = 20;
  int align = 0;  // -1 left, 0 centre, 1 right
  bool wrap = true;
  bool bold = false;
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

struct DrawList {
  Color clearColor{0.85f, 0.93f, 1.0f, 1};
  std::vector<DrawCommand> commands;
  friend bool operator==(const DrawList&, const DrawList&) = default;
};

// An input event as a device or a replay script delivers it.
struct InputEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Quit, Wheel };
  Kind kind = Kind::PointerMove;
  float x = 0, y = 0;  // window pixels, origin top left; Wheel: y notches, positive away from the user
  int key = 0;         // a Key
  // Made by the keyboard's Enter on the focused thing, not by a finger.
  bool fromKey = false;
};

// Decodes stored files into resources: the engine stays free of codecs.
class ResourceDecoder {
 public:
  virtual ~ResourceDecoder() = default;
  virtual std::shared_ptr<ImageData> DecodeImage(const std::string& file) = 0;
  // A picture's size from its header alone, where the format allows (by
  // default the whole picture is decoded); false when it is not a picture.
  virtual bool ReadImageSize(const std::string& file, int& width, int& height);
  // The same, and whether the header says every pixel is opaque (no alpha
  // channel, no transparent colour); by default it says nothing of that.
  virtual bool ReadImageHeader(const std::string& file, int& width, int& height, bool& opaque);
  // The picture's rows decoded one at a time, as DecodeImage would give them,
  // where the file allows and is still width × height; nothing otherwise (by
  // default always): then it is decoded whole.
  virtual std::unique_ptr<PixelRows> OpenImageRows(const std::string& file, int width, int height);
  // Samples as 16-bit signed; nullptr when the file is not a sound.
  virtual std::shared_ptr<AudioClip> DecodeAudio(const std::string& file, const std::string& storePath) = 0;
};

// What the engine needs of the machine it runs on: a screen, sound
// channels, input events and the system's services.
class Device {
 public:
  virtual ~Device() = default;

  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual float ScreenDpi() const = 0;

  // Input gathered since the last call.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // Seconds of real time the frame that is starting covers.
  virtual double BeginFrame() = 0;
  // Told after every frame: nothing the world runs needs another frame for
  // this many seconds of real time unless input comes (0: the next frame is
  // due as usual). A device that paces its own frames may wait that long for
  // input before it starts the next one; one that is driven frame by frame
  // (headless) ignores it.
  virtual void RestFor(double seconds) {}
  virtual void Render(const DrawList& list) = 0;
  // A monotonic clock in seconds, read at the call, for differences of wall
  // time; never set back. The headless device advances it by one frame a frame.
  virtual double WallSeconds() const;
  // The last rendered frame as the bytes of a PNG file (the caller writes
  // them, whole or not at all); false with a reason on failure.
  virtual bool EncodeScreenshot(std::string& png, std::string& error) = 0;

  // Sound: one channel per audio source.
  virtual int OpenChannel() = 0;
  virtual void CloseChannel(int channel) = 0;
  virtual void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) = 0;
  virtual void Stop(int channel) = 0;
  virtual bool IsPlaying(int channel) const = 0;
  // How long, in real seconds, a rest may last and the end of the clip
  // playing on the channel still be seen by the first frame after it: the
  // time it has left where the device keeps it, infinity where the device
  // starts a frame itself when a clip ends, 0 where it can tell neither (its
  // end is then looked for frame by frame) or when nothing plays there.
  virtual double SecondsLeft(int channel) const { return 0; }
  // Changes the loudness of what the channel plays (0 to 1) without restarting it.
  virtual void SetVolume(int channel, float volume) = 0;

  // System services.
  virtual bool NetworkReachable() const = 0;
  // Hands an address to the system's opener (no shell involved).
  virtual void OpenAddress(const std::string& url) = 0;

  virtual ResourceDecoder& Decoder() = 0;
};

}  // namespace hj
