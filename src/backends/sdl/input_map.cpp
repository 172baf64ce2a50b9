#include "backends/sdl/input_map.h"

namespace hj {

Key KeyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_p: return Key::P;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    default: return Key::None;
  }
}

void InputMapper::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
  scaleX_ = windowW > 0 ? static_cast<float>(pixelW) / windowW : 1.0f;
  scaleY_ = windowH > 0 ? static_cast<float>(pixelH) / windowH : 1.0f;
  pixelW_ = pixelW;
  pixelH_ = pixelH;
}

void InputMapper::Pointer(InputEvent::Kind kind, float x, float y, std::vector<InputEvent>& out) {
  InputEvent ev;
  ev.kind = kind;
  ev.x = x;
  ev.y = y;
  out.push_back(ev);
}

void InputMapper::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent q;
      q.kind = InputEvent::Kind::Quit;
      out.push_back(q);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        InputEvent q;
        q.kind = InputEvent::Kind::Quit;
        out.push_back(q);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;  // held keys report one down
      Key k = KeyFromSdl(e.key.keysym.sym);
      if (k == Key::None) break;
      InputEvent ev;
      ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      ev.key = static_cast<int>(k);
      out.push_back(ev);
      break;
    }
    // Mouse events that SDL makes up from touches are dropped: the finger
    // events below carry them already.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
      mouseDown_ = true;
      Pointer(InputEvent::Kind::PointerMove, e.button.x * scaleX_, e.button.y * scaleY_, out);
      Pointer(InputEvent::Kind::PointerDown, e.button.x * scaleX_, e.button.y * scaleY_, out);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      Pointer(InputEvent::Kind::PointerUp, e.button.x * scaleX_, e.button.y * scaleY_, out);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
      Pointer(InputEvent::Kind::PointerMove, e.motion.x * scaleX_, e.motion.y * scaleY_, out);
      break;
    case SDL_MOUSEWHEEL: {
      InputEvent ev;
      ev.kind = InputEvent::Kind::Wheel;
      ev.y = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      if (ev.y != 0) out.push_back(ev);
      break;
    }
    case SDL_FINGERDOWN:
      if (fingerDown_ || mouseDown_) break;  // only the first finger is the pointer
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      Pointer(InputEvent::Kind::PointerMove, e.tfinger.x * pixelW_, e.tfinger.y * pixelH_, out);
      Pointer(InputEvent::Kind::PointerDown, e.tfinger.x * pixelW_, e.tfinger.y * pixelH_, out);
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_)
        Pointer(InputEvent::Kind::PointerMove, e.tfinger.x * pixelW_, e.tfinger.y * pixelH_, out);
      break;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      fingerDown_ = false;
      Pointer(InputEvent::Kind::PointerUp, e.tfinger.x * pixelW_, e.tfinger.y * pixelH_, out);
      break;
    default: break;
  }
}

}  // namespace hj
