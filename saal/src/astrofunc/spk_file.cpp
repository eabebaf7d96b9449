/*
 * Reads a little-endian DAF/SPK file whole into memory, walks its chain of summary records, and
 * keeps the type 2 Chebyshev position segments for four body pairs: Sun and Earth-Moon barycentre
 * about the solar system barycentre, and Earth and Moon about the Earth-Moon barycentre. Each kept
 * segment is checked against the file's size and its own directory, and `open` refuses a file that
 * lacks any of the four pairs. `position` picks the last segment covering an instant, selects its
 * record and sums the series. `sun_moon` chains the four positions into geocentric Sun and Moon
 * vectors.
 */
#include "spk_file.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace saal::detail {
namespace {

// A DAF record is 1024 bytes, or 128 doubles, which also bounds a summary record's contents below.
constexpr std::size_t kRecordBytes = 1024;
constexpr int kChebyshevPositionType = 2;

// Only these four target/centre pairs are kept; other segments are skipped.
bool wanted(int target, int center) {
  return (target == kSpkSun && center == kSpkSolarSystemBarycenter) ||
         (target == kSpkEarthMoonBarycenter && center == kSpkSolarSystemBarycenter) ||
         (target == kSpkEarth && center == kSpkEarthMoonBarycenter) ||
         (target == kSpkMoon && center == kSpkEarthMoonBarycenter);
}

// memcpy reads unaligned bytes without aliasing trouble. The caller must ensure that offset +
// sizeof(T) lies within bytes, because nothing here checks it.
template <class T>
T read_at(const std::vector<char>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

}  // namespace

// Each record spans its own slice of the segment: midpoint init + (k + 1/2)
// interval and radius interval / 2. A record that does not (zero radius, say)
// would give non-finite or wild positions, so the file is refused instead.
bool SpkFile::records_cover_their_intervals(const Segment& seg) {
  // The tolerance scales with the interval; for example, an interval of 691200 s allows 0.6912 s.
  const double tolerance = 1e-6 * seg.interval;
  for (int k = 0; k < seg.record_count; ++k) {
    const double* rec = seg.records.data() + static_cast<std::size_t>(k) * seg.record_size;
    // For example, with init 0 and interval 100, record 2 must have midpoint 250 and radius 50.
    const double midpoint = seg.init + (k + 0.5) * seg.interval;
    // The negated form also rejects NaN midpoints and radii.
    if (!(std::fabs(rec[0] - midpoint) <= tolerance &&
          std::fabs(rec[1] - 0.5 * seg.interval) <= tolerance)) {
      return false;
    }
  }
  return true;
}

std::shared_ptr<const SpkFile> SpkFile::open(const std::string& path, std::string* reason) {
  // Only a regular file, read to its stated size: a device such as
  // /dev/zero would otherwise be read without end.
  std::error_code error;
  // The error_code overloads report failure through error instead of throwing.
  const bool regular = std::filesystem::is_regular_file(path, error);
  const std::uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
  std::ifstream in(path, std::ios::binary);
  // Fails if the open failed, or if the file opened but is not regular and no error was raised; a
  // status error goes to the check below with its message.
  if (!in || (!regular && !error)) {
    *reason = in ? "not a regular file" : "cannot open file";
    return nullptr;
  }
  if (error) {
    *reason = "cannot read file size: " + error.message();
    return nullptr;
  }
  std::vector<char> bytes(static_cast<std::size_t>(size));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The read must deliver exactly the stated size, or the file is refused.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    *reason = "read error";
    return nullptr;
  }
  if (bytes.size() < kRecordBytes || std::memcmp(bytes.data(), "DAF/SPK ", 8) != 0) {
    *reason = "not an SPK ephemeris (no DAF/SPK file record)";
    return nullptr;
  }
  // The byte-order tag sits at bytes 88 to 95. Values are copied raw by read_at, so only this
  // order is read.
  if (std::memcmp(bytes.data() + 88, "LTL-IEEE", 8) != 0) {
    *reason = "unsupported byte order (only LTL-IEEE files are read)";
    return nullptr;
  }
  const auto nd = read_at<std::int32_t>(bytes, 8);
  const auto ni = read_at<std::int32_t>(bytes, 12);
  if (nd != 2 || ni != 6) {
    *reason = "unexpected summary layout (ND/NI)";
    return nullptr;
  }
  // Summary size in doubles: 2 + (6 + 1) / 2 = 5. That is two times plus six 32-bit integers
  // packed into three doubles.
  const std::size_t summary_doubles = nd + (ni + 1) / 2;
  const std::size_t total_doubles = bytes.size() / 8;

  auto file = std::make_shared<SpkFile>();
  // Everything the file's own numbers drive is bounded by its size: each
  // summary record is read once (a chain that returns to a record is a
  // cycle), and the kept segments together hold no more words than the file,
  // as segments of a sound file never share words.
  const std::size_t record_count = bytes.size() / kRecordBytes;
  // Record numbers are 1-based, hence one extra slot.
  std::vector<bool> visited(record_count + 1, false);
  std::size_t kept_words = 0;
  // The first summary record's number is stored at byte 76; 0 means there are no summaries.
  std::int64_t record = read_at<std::int32_t>(bytes, 76);
  while (record > 0) {
    if (static_cast<std::size_t>(record) > record_count) {
      *reason = "summary record chain is broken (file truncated or corrupt)";
      return nullptr;
    }
    if (visited[static_cast<std::size_t>(record)]) {
      *reason = "summary record chain returns to record " + std::to_string(record) + " (corrupt)";
      return nullptr;
    }
    visited[static_cast<std::size_t>(record)] = true;
    const std::size_t base = static_cast<std::size_t>(record - 1) * kRecordBytes;
    // A summary record begins with three doubles: next record, previous record and summary count,
    // at bytes 0, 8 and 16.
    const double next = read_at<double>(bytes, base);
    const double count = read_at<double>(bytes, base + 16);
    // The 3 control doubles plus 5 per summary must fit in 128 doubles, which allows at most 25
    // summaries; the negated test also rejects NaN.
    if (!(count >= 0.0) || 3 + count * summary_doubles > 128) {
      *reason = "corrupt summary record";
      return nullptr;
    }
    for (int s = 0; s < static_cast<int>(count); ++s) {
      // Summary s follows the control doubles, at double index 3 + 5s of the record.
      const std::size_t at = base + (3 + s * summary_doubles) * 8;
      const double start = read_at<double>(bytes, at);
      const double end = read_at<double>(bytes, at + 8);
      // ic holds target, centre, (unused here), data type, and the 1-based first and last word
      // addresses.
      std::int32_t ic[6];
      std::memcpy(ic, bytes.data() + at + 16, sizeof(ic));
      if (!wanted(ic[0], ic[1]) || ic[3] != kChebyshevPositionType) continue;
      const std::int64_t first = ic[4], last = ic[5];
      // A segment needs at least its 4-word directory, and its last word must lie inside the file.
      if (first < 1 || last < first + 4 || static_cast<std::size_t>(last) > total_doubles) {
        *reason = "segment addresses outside the file (truncated or corrupt)";
        return nullptr;
      }
      Segment seg;
      seg.target = ic[0];
      seg.center = ic[1];
      seg.start = start;
      seg.end = end;
      // The segment's last four doubles are init, interval, record size and record count; word
      // last - 3 (1-based) starts at byte (last - 4) * 8.
      const std::size_t tail = static_cast<std::size_t>(last - 4) * 8;
      seg.init = read_at<double>(bytes, tail);
      seg.interval = read_at<double>(bytes, tail + 8);
      const double rsize = read_at<double>(bytes, tail + 16);
      const double n = read_at<double>(bytes, tail + 24);
      // Words of records only, without the directory.
      const std::int64_t words = last - first + 1 - 4;
      const double max_words = static_cast<double>(words);
      // A record holds a midpoint, a radius and an equal number of coefficients per axis, so rsize
      // - 2 must divide by 3 (rsize 41 gives 13 per axis). The records must fill the segment
      // exactly.
      if (!(rsize >= 5.0 && rsize <= max_words && n >= 1.0 && n <= max_words &&
            seg.interval > 0.0 && std::isfinite(seg.interval)) ||
          static_cast<std::int64_t>(rsize) * static_cast<std::int64_t>(n) != words ||
          (static_cast<int>(rsize) - 2) % 3 != 0 || !(start < end)) {
        *reason = "corrupt Chebyshev segment directory";
        return nullptr;
      }
      // A running total bounds all kept copies by the file's size.
      kept_words += static_cast<std::size_t>(words);
      if (kept_words > total_doubles) {
        *reason = "segments overlap: they hold more words than the file";
        return nullptr;
      }
      seg.record_size = static_cast<int>(rsize);
      seg.record_count = static_cast<int>(n);
      // first is a 1-based word address.
      const std::size_t from = static_cast<std::size_t>(first - 1) * 8;
      seg.records.resize(static_cast<std::size_t>(words));
      std::memcpy(seg.records.data(), bytes.data() + from, seg.records.size() * 8);
      for (double c : seg.records) {
        if (!std::isfinite(c)) {
          *reason = "segment holds non-finite coefficients";
          return nullptr;
        }
      }
      // The record midpoint and radius check runs only after every coefficient is known to be
      // finite.
      if (!records_cover_their_intervals(seg)) {
        *reason = "Chebyshev record midpoint or radius does not match its interval";
        return nullptr;
      }
      file->segments_.push_back(std::move(seg));
    }
    // next must be a whole record number within the file; 0 ends the chain.
    if (!(next >= 0.0 && next <= static_cast<double>(record_count) && next == std::floor(next))) {
      *reason = "summary record chain is broken (file truncated or corrupt)";
      return nullptr;
    }
    record = static_cast<std::int64_t>(next);
  }
  // `sun_moon` needs all four pairs, so a file missing any of them is refused here.
  const int needed[4][2] = {{kSpkSun, kSpkSolarSystemBarycenter},
                            {kSpkEarthMoonBarycenter, kSpkSolarSystemBarycenter},
                            {kSpkEarth, kSpkEarthMoonBarycenter},
                            {kSpkMoon, kSpkEarthMoonBarycenter}};
  for (const auto& pair : needed) {
    bool found = false;
    for (const Segment& seg : file->segments_) found |= seg.target == pair[0] && seg.center == pair[1];
    if (!found) {
      *reason = "no Chebyshev segment for body " + std::to_string(pair[0]) + " relative to " +
                std::to_string(pair[1]);
      return nullptr;
    }
  }
  return file;
}

// Later segments take precedence over earlier ones for the times they cover,
// so the search runs from the last segment back.
const SpkFile::Segment* SpkFile::find(int target, int center, double tdb_seconds) const {
  // Bounds are inclusive at both ends.
  for (auto seg = segments_.rbegin(); seg != segments_.rend(); ++seg) {
    if (seg->target == target && seg->center == center && tdb_seconds >= seg->start &&
        tdb_seconds <= seg->end) {
      return &*seg;
    }
  }
  return nullptr;
}

bool SpkFile::position(int target, int center, double tdb_seconds, Vec3* out) const {
  const Segment* seg = find(target, center, tdb_seconds);
  if (seg == nullptr) return false;
  // Record index from the elapsed intervals, clamped so that t == end selects the last record. For
  // example, with init 0, interval 100 and 3 records, t = 300 gives 3, which is clamped to 2.
  int index = static_cast<int>(std::floor((tdb_seconds - seg->init) / seg->interval));
  if (index < 0) index = 0;
  if (index >= seg->record_count) index = seg->record_count - 1;
  const double* rec = seg->records.data() + static_cast<std::size_t>(index) * seg->record_size;
  // Scales the time into [-1, 1] across the record using its midpoint and radius.
  const double s = (tdb_seconds - rec[0]) / rec[1];
  const int ncoef = (seg->record_size - 2) / 3;
  for (int axis = 0; axis < 3; ++axis) {
    const double* c = rec + 2 + axis * ncoef;
    // Clenshaw summation of the Chebyshev series.
    double b1 = 0.0, b2 = 0.0;
    // Clenshaw sets b_k = 2 s b_{k+1} - b_{k+2} + c_k, and the last step uses s, not 2s, to give
    // sum c_k T_k(s). For example, with ncoef 2 the result is s c1 + c0.
    for (int k = ncoef - 1; k >= 1; --k) {
      const double b0 = 2.0 * s * b1 - b2 + c[k];
      b2 = b1;
      b1 = b0;
    }
    (*out)[axis] = s * b1 - b2 + c[0];
  }
  return true;
}

// Fails, leaving the outputs untouched, unless all four positions are served. The Sun relative to
// the solar system barycentre minus Earth (Earth-Moon barycentre plus Earth's offset from it)
// gives the geocentric Sun, and the Moon's offset less Earth's gives the geocentric Moon.
bool SpkFile::sun_moon(double tdb_seconds, Vec3* sun, Vec3* moon) const {
  Vec3 sun_ssb, emb_ssb, earth_emb, moon_emb;
  if (!position(kSpkSun, kSpkSolarSystemBarycenter, tdb_seconds, &sun_ssb) ||
      !position(kSpkEarthMoonBarycenter, kSpkSolarSystemBarycenter, tdb_seconds, &emb_ssb) ||
      !position(kSpkEarth, kSpkEarthMoonBarycenter, tdb_seconds, &earth_emb) ||
      !position(kSpkMoon, kSpkEarthMoonBarycenter, tdb_seconds, &moon_emb)) {
    return false;
  }
  *sun = sun_ssb - emb_ssb - earth_emb;
  *moon = moon_emb - earth_emb;
  return true;
}

}  // namespace saal::detail
