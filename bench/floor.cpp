// The floor: what a bare SDL program costs, to measure the app against.
// It opens a window presented through its surface, opens the sound device,
// loads the interface font, draws home's background scaled to the window and
// waits for events, doing nothing more. scripts/startup-figures --floor runs
// it beside the app with bench/window_watch.
//
//   hj_floor [--size WxH] [--picture FILE.png] [--font FILE.ttf]
//
// Built twice: hj_floor links the libraries the app links (SDL2, SDL2_mixer,
// SDL2_ttf and libpng: the picture decoded by libpng, the sound device
// opened by the mixer); hj_floor_sdl links SDL2 alone (a plain fill, the
// sound device opened by SDL with a callback of silence, no font).
#include <SDL.h>
#ifdef HJ_FLOOR_FULL
#include <SDL_mixer.h>
#include <png.h>
#include <SDL_ttf.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#ifdef HJ_FLOOR_FULL
// Draws a PNG scaled over the whole surface; false when it cannot be read.
bool BlitPicture(const std::string& file, SDL_Surface* screen) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // ARGB8888 in memory on a little-endian machine
  std::vector<Uint8> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  SDL_Surface* art = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(image.width),
                                                        static_cast<int>(image.height), 32,
                                                        static_cast<int>(image.width * 4), SDL_PIXELFORMAT_ARGB8888);
  if (!art) return false;
  SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(art, nullptr, screen, nullptr);
  SDL_FreeSurface(art);
  return true;
}
#else
void Silence(void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<std::size_t>(len)); }
#endif

int Usage() {
  std::fprintf(stderr, "usage: hj_floor [--size WxH] [--picture FILE.png] [--font FILE.ttf]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  std::string picture, font;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--size") {
      if (std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return Usage();
    } else if (a == "--picture") {
      picture = v;
    } else if (a == "--font") {
      font = v;
    } else {
      return Usage();
    }
  }
  // As the app does: the window's own surface, no renderer behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "hj_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!screen) {
    std::fprintf(stderr, "hj_floor: %s\n", SDL_GetError());
    return 1;
  }

  // The sound device, as the app opens it: 44.1 kHz stereo, 256-sample buffers.
  bool sound = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
#ifdef HJ_FLOOR_FULL
  sound = sound && Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 256, nullptr,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) == 0;
  TTF_Font* ui = nullptr;
  if (TTF_Init() == 0 && !font.empty()) ui = TTF_OpenFont(font.c_str(), 24);
  if (picture.empty() || !BlitPicture(picture, screen))
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 217, 237, 255));
#else
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 256;
  want.callback = Silence;
  SDL_AudioDeviceID audio = sound ? SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) : 0;
  if (audio) SDL_PauseAudioDevice(audio, 0);
  sound = audio != 0;
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 217, 237, 255));
#endif
  if (!sound) std::fprintf(stderr, "hj_floor: no sound device (%s)\n", SDL_GetError());
  SDL_UpdateWindowSurface(window);

  SDL_Event e;
  bool running = true;
  while (running && SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) running = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
  }

#ifdef HJ_FLOOR_FULL
  if (ui) TTF_CloseFont(ui);
  TTF_Quit();
  if (sound) Mix_CloseAudio();
#else
  if (audio) SDL_CloseAudioDevice(audio);
#endif
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
