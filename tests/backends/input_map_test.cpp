// SDL events to engine input: mouse and the first finger drive one
// pointer in drawable pixels, keys report once per press, Escape and the
// platform back button are the Back key, closing the window quits.
#include <gtest/gtest.h>

#include "backends/sdl/input_map.h"

namespace hj {
namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

std::string Describe(const std::vector<InputEvent>& v) {
  std::string s;
  for (const auto& e : v) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown: s += "down"; break;
      case InputEvent::Kind::PointerUp: s += "up"; break;
      case InputEvent::Kind::PointerMove: s += "move"; break;
      case InputEvent::Kind::KeyDown: s += "keydown:" + std::string(KeyName(static_cast<Key>(e.key))); break;
      case InputEvent::Kind::KeyUp: s += "keyup:" + std::string(KeyName(static_cast<Key>(e.key))); break;
      case InputEvent::Kind::Quit: s += "quit"; break;
      case InputEvent::Kind::Wheel: s += "wheel"; break;
    }
    if (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerUp ||
        e.kind == InputEvent::Kind::PointerMove)
      s += "(" + std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y)) + ")";
    s += " ";
  }
  return s;
}

struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  const char* expected;
};

TEST(InputMapper, TranslatesEvents) {
  const Case cases[] = {
      {"mouse click, scaled from points to pixels (2x screen)",
       {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEMOTION, 15, 25), Mouse(SDL_MOUSEBUTTONUP, 15, 25)},
       "move(20,40) down(20,40) move(30,50) up(30,50) "},
      {"right button and touch-made mouse events are ignored",
       {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT), Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID),
        Mouse(SDL_MOUSEMOTION, 10, 20, SDL_TOUCH_MOUSEID), Mouse(SDL_MOUSEBUTTONUP, 10, 20)},
       ""},
      {"a finger, in normalised coordinates of a 1600 x 960 drawable",
       {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f),
        Finger(SDL_FINGERUP, 7, 0.25f, 0.5f)},
       "move(800,240) down(800,240) move(400,480) up(400,480) "},
      {"a second finger is not the pointer",
       {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),
        Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), Finger(SDL_FINGERUP, 2, 0.2f, 0.2f), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
       "move(800,480) down(800,480) up(800,480) "},
      {"Escape and the back button are the Back key; repeats are dropped",
       {KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1), KeyEvent(SDL_KEYUP, SDLK_ESCAPE),
        KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK)},
       "keydown:Escape keyup:Escape keydown:Escape "},
      {"P down and up; keys the app does not use are dropped",
       {KeyEvent(SDL_KEYDOWN, SDLK_p), KeyEvent(SDL_KEYDOWN, SDLK_q), KeyEvent(SDL_KEYUP, SDLK_p)}, "keydown:P keyup:P "},
      {"closing the window quits", {[] {
                                       SDL_Event e{};
                                       e.type = SDL_WINDOWEVENT;
                                       e.window.event = SDL_WINDOWEVENT_CLOSE;
                                       return e;
                                     }()},
       "quit "},
  };
  for (const auto& c : cases) {
    InputMapper m;
    m.SetSizes(800, 480, 1600, 960);
    std::vector<InputEvent> out;
    for (const auto& e : c.events) m.Translate(e, out);
    EXPECT_EQ(Describe(out), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace hj
