#include "backends/sdl/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The web page keeps to its one thread: its main thread may not block on a
// lock, and a few worker threads there would cost more than they give.
#ifndef __EMSCRIPTEN__
#define HJ_RESAMPLE_THREADS 1
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#endif

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace hj {

namespace {
// One axis of a resampling filter: for each output pixel, the source pixels
// it reads and their weights.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Tap> Filter(int src, int dst) {
  std::vector<Tap> taps(static_cast<std::size_t>(dst));
  double scale = static_cast<double>(src) / dst;
  for (int i = 0; i < dst; ++i) {
    Tap& t = taps[static_cast<std::size_t>(i)];
    if (scale >= 1.0) {
      // Shrinking: the average over the source span the pixel covers.
      double a = i * scale, b = (i + 1) * scale;
      int j0 = static_cast<int>(std::floor(a)), j1 = std::min(src, static_cast<int>(std::ceil(b)));
      t.first = j0;
      double total = 0;
      for (int j = j0; j < j1; ++j) {
        double w = std::min<double>(j + 1, b) - std::max<double>(j, a);
        t.weights.push_back(static_cast<float>(w));
        total += w;
      }
      for (auto& w : t.weights) w = static_cast<float>(w / total);
    } else {
      // Growing: linear between the two nearest source pixels.
      double c = (i + 0.5) * scale - 0.5;
      int j0 = static_cast<int>(std::floor(c));
      float f = static_cast<float>(c - j0);
      int a = std::clamp(j0, 0, src - 1), b = std::clamp(j0 + 1, 0, src - 1);
      if (a == b) {
        t.first = a;
        t.weights = {1.0f};
      } else {
        t.first = a;
        t.weights = {1.0f - f, f};
      }
    }
  }
  return taps;
}

}  // namespace

std::pair<int, int> Reading(int src, int dst, int c0, int c1) {
  auto taps = Filter(src, dst);
  int first = dst, last = 0;
  for (int i = 0; i < dst; ++i) {
    const Tap& t = taps[static_cast<std::size_t>(i)];
    const int a = t.first, b = t.first + static_cast<int>(t.weights.size());
    if (a < c1 && b > c0) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  return {first, last};
}

namespace {

// Four floats worked on as one: a pixel's channels side by side, each lane
// the same IEEE operations, in the same order, as per-channel code would do
// (the build keeps a * b + c as two roundings: no fused multiply-add).
using Lanes = float __attribute__((vector_size(16)));
using IntLanes = std::int32_t __attribute__((vector_size(16)));
struct Pixel {
  Lanes v;
};

// The across taps of a window's columns, laid out flat. Every column has
// `stride` weights (the most common count): a column with fewer reads zero
// weights past its own (adding a zero product to a sum of non-negative ones
// changes nothing); a column with more adds the rest afterwards, in order,
// which is the same sum.
struct Columns {
  struct More {
    int x, first;
    std::vector<float> weights;
  };
  std::vector<int> first;  // counted from `from`
  std::vector<float> weights;
  std::vector<More> more;
  int stride = 1;
  int from = 0, to = 0;  // the source columns any tap reads
};

Columns Across(int src, int dst, int start, int length) {
  const auto taps = Filter(src, dst);
  Columns c;
  std::vector<int> counts;
  c.from = taps[static_cast<std::size_t>(start)].first;
  for (int i = start; i < start + length; ++i) {
    const Tap& t = taps[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(t.weights.size());
    if (static_cast<int>(counts.size()) <= n) counts.resize(static_cast<std::size_t>(n) + 1);
    ++counts[static_cast<std::size_t>(n)];
    c.from = std::min(c.from, t.first);
    c.to = std::max(c.to, t.first + n);
  }
  c.stride = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  c.weights.assign(static_cast<std::size_t>(length) * c.stride, 0.0f);
  for (int i = 0; i < length; ++i) {
    const Tap& t = taps[static_cast<std::size_t>(start + i)];
    c.first.push_back(t.first - c.from);
    const auto kept = t.weights.begin() + std::min<std::ptrdiff_t>(c.stride, std::ssize(t.weights));
    std::copy(t.weights.begin(), kept, c.weights.begin() + static_cast<std::ptrdiff_t>(i) * c.stride);
    if (kept != t.weights.end()) c.more.push_back({i, t.first - c.from + c.stride, std::vector<float>(kept, t.weights.end())});
  }
  return c;
}

template <int N>
void Sum(const Pixel* in, const Columns& fx, Pixel* out, int w) {
  const float* k = fx.weights.data();
  for (int x = 0; x < w; ++x, k += N) {
    const Pixel* s = in + fx.first[static_cast<std::size_t>(x)];
    Lanes acc = s[0].v * k[0];
    for (int j = 1; j < N; ++j) acc += s[j].v * k[j];
    out[x].v = acc;
  }
}

// One row across: out[x] is the weighted sum of premultiplied source pixels.
void Sum(const Pixel* in, const Columns& fx, Pixel* out, int w) {
  switch (fx.stride) {
    case 1: Sum<1>(in, fx, out, w); break;
    case 2: Sum<2>(in, fx, out, w); break;
    case 3: Sum<3>(in, fx, out, w); break;
    default: {
      const float* k = fx.weights.data();
      for (int x = 0; x < w; ++x, k += fx.stride) {
        const Pixel* s = in + fx.first[static_cast<std::size_t>(x)];
        Lanes acc = s[0].v * k[0];
        for (int j = 1; j < fx.stride; ++j) acc += s[j].v * k[j];
        out[x].v = acc;
      }
    }
  }
  for (const Columns::More& m : fx.more) {
    Lanes acc = out[m.x].v;
    for (std::size_t j = 0; j < m.weights.size(); ++j) acc += in[static_cast<std::size_t>(m.first) + j].v * m.weights[j];
    out[m.x].v = acc;
  }
}

// std::clamp(v, 0, 1) in each lane (never NaN here; a -0 may stay -0 or
// become 0, the same byte either way).
inline Lanes Clamped(Lanes v) {
#ifdef __SSE2__
  return reinterpret_cast<Lanes>(_mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()),
                                            _mm_set1_ps(1.0f)));
#else
  const Lanes zero{0.0f, 0.0f, 0.0f, 0.0f}, one{1.0f, 1.0f, 1.0f, 1.0f};
  v = reinterpret_cast<Lanes>(reinterpret_cast<IntLanes>(v) & ~(v < zero));
  const IntLanes over = v > one;
  return reinterpret_cast<Lanes>((reinterpret_cast<IntLanes>(v) & ~over) | (reinterpret_cast<IntLanes>(one) & over));
#endif
}

// Straight alpha back from premultiplied, each lane as the byte it becomes:
// clamped to [0, 1], scaled and rounded half up. A pixel all but transparent
// has no colour; an opaque one needs no division (by one).
inline IntLanes Bytes(Lanes c) {
  const float a = c[3];
  if (a != 1.0f) {
    const IntLanes keep = Lanes{a, a, a, a} > Lanes{1e-6f, 1e-6f, 1e-6f, -1.0f};
    c = reinterpret_cast<Lanes>(reinterpret_cast<IntLanes>(c / Lanes{a, a, a, 1.0f}) & keep);
  }
  return __builtin_convertvector(Clamped(c) * 255.0f + 0.5f, IntLanes);
}

// Writes w pixels, pixel(x) giving each one's premultiplied lanes; gives
// the AND of the pixels written (its top byte: every alpha at once).
template <typename F>
inline std::uint32_t WriteLine(std::uint32_t* line, int w, F&& pixel) {
  int x = 0;
  std::uint32_t all = ~0u;
#ifdef __SSE2__
  __m128i every = _mm_set1_epi32(-1);
  for (; x + 4 <= w; x += 4) {
    const __m128i lo = _mm_packs_epi32(reinterpret_cast<__m128i>(Bytes(pixel(x))),
                                       reinterpret_cast<__m128i>(Bytes(pixel(x + 1))));
    const __m128i hi = _mm_packs_epi32(reinterpret_cast<__m128i>(Bytes(pixel(x + 2))),
                                       reinterpret_cast<__m128i>(Bytes(pixel(x + 3))));
    const __m128i four = _mm_packus_epi16(lo, hi);
    every = _mm_and_si128(every, four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), four);
  }
  every = _mm_and_si128(every, _mm_shuffle_epi32(every, _MM_SHUFFLE(1, 0, 3, 2)));
  every = _mm_and_si128(every, _mm_shuffle_epi32(every, _MM_SHUFFLE(2, 3, 0, 1)));
  all = static_cast<std::uint32_t>(_mm_cvtsi128_si32(every));
#endif
  for (; x < w; ++x) {
    const IntLanes b = Bytes(pixel(x));
    line[x] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
              static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    all &= line[x];
  }
  return all;
}

// One pass over the window, reading rows in rising order; true when every
// pixel made is opaque.
bool Pass(RowReader& source, const SDL_Rect& part, int dw, int dh, const SDL_Rect& window, std::uint8_t* to,
          int pitch) {
  static const auto unit = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = static_cast<float>(v) / 255.0f;
    return t;
  }();
  if (window.w <= 0 || window.h <= 0) return true;
  const Columns fx = Across(part.w, dw, window.x, window.w);
  auto fy = Filter(part.h, dh);
  fy.erase(fy.begin() + window.y + window.h, fy.end());
  fy.erase(fy.begin(), fy.begin() + window.y);
  const int w = window.w;
  // Each source row is premultiplied once, the columns the window reads,
  // lanes in the order of the bytes written (B, G, R, A); zeros after them
  // for the padded taps to read.
  const int columns = fx.to - fx.from;
  std::vector<Pixel> pre(static_cast<std::size_t>(columns + fx.stride));
  // Across: one row of the part at a time, each row when the first output
  // row needs it. Output rows read rising spans of rows, so a ring of the
  // widest span holds every row in use.
  std::size_t span = 1;
  for (const Tap& t : fy) span = std::max(span, t.weights.size());
  const std::size_t ring = span + 1;
  std::vector<Pixel> rows(ring * static_cast<std::size_t>(w));
  auto filterRow = [&](int y) {
    const std::uint8_t* p = source.Row(part.y + y) + (static_cast<std::size_t>(part.x) + fx.from) * 4;
    for (int i = 0; i < columns; ++i, p += 4) {
      const float a = unit[p[3]];
      pre[static_cast<std::size_t>(i)].v = Lanes{unit[p[2]], unit[p[1]], unit[p[0]], 1.0f} * a;
    }
    Sum(pre.data(), fx, &rows[(static_cast<std::size_t>(y) % ring) * w], w);
  };
  auto row = [&](int y) { return &rows[(static_cast<std::size_t>(y) % ring) * w]; };
  // Down: the rows a pixel reads weighted and summed, then back to straight alpha.
  int ready = fy.front().first;  // rows before `ready` have been filtered (or are not needed)
  std::uint32_t all = ~0u;
  for (int y = 0; y < window.h; ++y) {
    const Tap& t = fy[static_cast<std::size_t>(y)];
    const int n = static_cast<int>(t.weights.size());
    for (; ready < t.first + n; ++ready) filterRow(ready);
    const float* k = t.weights.data();
    auto* line = reinterpret_cast<std::uint32_t*>(to + static_cast<std::size_t>(y) * pitch);
    const Pixel* r0 = row(t.first);
    if (n == 1 && k[0] == 1.0f) {  // a row of its own: times one changes nothing
      all &= WriteLine(line, w, [&](int x) { return r0[x].v; });
    } else if (n == 2) {
      const Pixel* r1 = row(t.first + 1);
      const float k0 = k[0], k1 = k[1];
      all &= WriteLine(line, w, [&](int x) { return r0[x].v * k0 + r1[x].v * k1; });
    } else {
      all &= WriteLine(line, w, [&](int x) {
        Lanes acc = r0[x].v * k[0];
        for (int j = 1; j < n; ++j) acc += row(t.first + j)[x].v * k[j];
        return acc;
      });
    }
  }
  return (all >> 24) == 255;
}

#ifdef HJ_RESAMPLE_THREADS
// A few threads kept for the life of the process, started when first needed.
// Run(n, job) calls job(0) ... job(n - 1), on the workers and on the caller,
// and returns when all have returned (throwing what the first one threw).
class BandPool {
 public:
  // A thread the system will not start leaves the pool smaller, not broken:
  // the caller always works its own batch.
  explicit BandPool(int workers) {
    for (int i = 0; i < workers; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~BandPool() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int threads() const { return static_cast<int>(threads_.size()) + 1; }

  struct Batch {
    const std::function<void(int)>* job = nullptr;
    int n = 0;
    int next = 0, done = 0;
    std::exception_ptr error;
  };

  void Run(int n, const std::function<void(int)>& job) {
    Batch batch;
    batch.job = &job;
    batch.n = n;
    Start(batch);
    Join(batch);
  }
  // Hands a batch (and its job, which must outlive it) to the workers and
  // returns at once.
  void Start(Batch& b) {
    std::lock_guard lock(m_);
    queue_.push_back(&b);
    wake_.notify_all();
  }
  // Returns when the batch is done, working on it meanwhile; throws what the
  // first of its jobs threw.
  void Join(Batch& b) {
    std::unique_lock lock(m_);
    while (b.next < b.n) Take(b, lock);
    finished_.wait(lock, [&] { return b.done == b.n; });
    if (b.error) std::rethrow_exception(b.error);
  }

 private:

  // Runs the batch's next job; called and returns with the lock held.
  void Take(Batch& b, std::unique_lock<std::mutex>& lock) {
    const int i = b.next++;
    if (b.next == b.n) queue_.erase(std::find(queue_.begin(), queue_.end(), &b));
    lock.unlock();
    std::exception_ptr error;
    try {
      (*b.job)(i);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error && !b.error) b.error = error;
    if (++b.done == b.n) finished_.notify_all();
  }

  void Work() {
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Take(*queue_.front(), lock);
    }
  }

  std::mutex m_;
  std::condition_variable wake_, finished_;
  std::deque<Batch*> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// At most four threads resample at once (three workers and the caller):
// beyond that the bands are mostly waiting on memory.
BandPool& Pool() {
  static BandPool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4) - 1);
  return pool;
}
#endif

#ifdef HJ_RESAMPLE_THREADS
// A band pays for its own filter setup and the source rows it shares with
// its neighbour: below this many output pixels a band is not worth a thread.
constexpr long kBandPixels = 1L << 17;
#endif

}  // namespace

bool ResampleInBands(RowReader& source, const SDL_Rect& part, int dw, int dh, const SDL_Rect& window,
                     std::uint8_t* to, int pitch, int bands) {
  bands = std::min(bands, window.h);
  if (!source.AnyOrder() || bands <= 1) return Pass(source, part, dw, dh, window, to, pitch);
  std::vector<char> opaque(static_cast<std::size_t>(bands), 0);  // one byte a band: no two threads share one
  auto band = [&](int i) {
    const int y0 = static_cast<int>(static_cast<long>(window.h) * i / bands);
    const int y1 = static_cast<int>(static_cast<long>(window.h) * (i + 1) / bands);
    opaque[static_cast<std::size_t>(i)] = Pass(source, part, dw, dh, {window.x, window.y + y0, window.w, y1 - y0},
                                               to + static_cast<std::size_t>(y0) * pitch, pitch);
  };
#ifdef HJ_RESAMPLE_THREADS
  Pool().Run(bands, band);
#else
  for (int i = 0; i < bands; ++i) band(i);
#endif
  return std::all_of(opaque.begin(), opaque.end(), [](char o) { return o != 0; });
}

bool Resample(RowReader& source, const SDL_Rect& part, int dw, int dh, const SDL_Rect& window, std::uint8_t* to,
              int pitch) {
#ifdef HJ_RESAMPLE_THREADS
  const long pixels = static_cast<long>(std::max(window.w, 0)) * std::max(window.h, 0);
  if (source.AnyOrder() && pixels >= 2 * kBandPixels)
    return ResampleInBands(source, part, dw, dh, window, to, pitch,
                           static_cast<int>(std::min<long>(pixels / kBandPixels, Pool().threads())));
#endif
  return Pass(source, part, dw, dh, window, to, pitch);
}

void ResampleAll(std::vector<ResampleJob>& jobs) {
  std::vector<ResampleJob*> order;
  order.reserve(jobs.size());
  for (auto& j : jobs) order.push_back(&j);
  // The longest first, so it does not start last and finish alone.
  auto cost = [](const ResampleJob* j) {
    return static_cast<long>(std::max(j->window.w, 0)) * std::max(j->window.h, 0) * (j->rows->AnyOrder() ? 1 : 4);
  };
  std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) { return cost(a) > cost(b); });
  auto one = [&](int i) {
    ResampleJob& j = *order[static_cast<std::size_t>(i)];
    j.opaque = Resample(*j.rows, j.part, j.dw, j.dh, j.window, j.to, j.pitch);
  };
#ifdef HJ_RESAMPLE_THREADS
  if (order.size() > 1) {
    Pool().Run(static_cast<int>(order.size()), one);
    return;
  }
#endif
  for (std::size_t i = 0; i < order.size(); ++i) one(static_cast<int>(i));
}

struct ResampleQueue::Entry {
  ResampleJob* job;
  std::function<void(int)> run;
#ifdef HJ_RESAMPLE_THREADS
  BandPool::Batch batch;
#endif
};

ResampleQueue::ResampleQueue() = default;

ResampleQueue::~ResampleQueue() {
  try {
    Wait();
  } catch (...) {  // said by Wait to whoever waited; here the jobs only must not outlive their queue
  }
}

void ResampleQueue::Add(ResampleJob& job) {
  Entry& e = *entries_.emplace_back(std::make_unique<Entry>());
  e.job = &job;
  e.run = [j = &job](int) { j->opaque = Resample(*j->rows, j->part, j->dw, j->dh, j->window, j->to, j->pitch); };
#ifdef HJ_RESAMPLE_THREADS
  e.batch.job = &e.run;
  e.batch.n = 1;
  Pool().Start(e.batch);
#else
  e.run(0);
#endif
}

void ResampleQueue::WaitOldest(std::size_t count) {
  const std::size_t upTo = std::min(entries_.size(), joined_ + count);
  std::exception_ptr first;
  for (; joined_ < upTo; ++joined_) {
#ifdef HJ_RESAMPLE_THREADS
    try {
      Pool().Join(entries_[joined_]->batch);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
#endif
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace hj
