// Batch propagation: one satellite at many times, many satellites at one
// time. Inputs are packed into blocks of lanes for the vectorised kernel,
// which is chosen once per process by the processor's features.
//
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../common/keyed_table.h"
#include "../common/last_error.h"
#include "deep_space.h"
#include "saal/earth_models.h"
#include "sgp4_batch_kernel.h"
#include "sgp4_table.h"

namespace saal {
namespace sgp4::batch {

void set_lane_model(Lanes& L, int i, const Model& m, const BlockKind& block) {
  L.mo[i] = m.mo;
  L.mdot[i] = m.mdot;
  L.argpo[i] = m.argpo;
  L.argpdot[i] = m.argpdot;
  L.nodeo[i] = m.nodeo;
  L.nodedot[i] = m.nodedot;
  L.nodecf[i] = m.nodecf;
  L.cc1[i] = m.cc1;
  L.bstar_cc4[i] = m.bstar * m.cc4;
  L.t2cof[i] = m.t2cof;
  L.no[i] = m.no;
  L.ecco[i] = m.ecco;
  L.inclo[i] = m.inclo;
  L.sinio[i] = m.sinio;
  L.cosio[i] = m.cosio;
  L.ao[i] = m.ao;
  L.aycof[i] = m.aycof;
  L.xlcof[i] = m.xlcof;
  L.con41[i] = m.con41;
  L.x1mth2[i] = m.x1mth2;
  L.x7thm1[i] = m.x7thm1;
  if (block.full_drag) {
    // Zero coefficients switch the higher-order drag terms off exactly.
    const bool full_drag = !m.simple_drag;
    L.omgcof[i] = full_drag ? m.omgcof : 0.0;
    L.eta[i] = m.eta;
    L.xmcof[i] = full_drag ? m.xmcof : 0.0;
    L.delmo[i] = m.delmo;
    L.d2[i] = full_drag ? m.d2 : 0.0;
    L.d3[i] = full_drag ? m.d3 : 0.0;
    L.d4[i] = full_drag ? m.d4 : 0.0;
    L.bstar_cc5[i] = full_drag ? m.bstar * m.cc5 : 0.0;
    L.sinmao[i] = m.sinmao;
    L.t3cof[i] = full_drag ? m.t3cof : 0.0;
    L.t4cof[i] = full_drag ? m.t4cof : 0.0;
    L.t5cof[i] = full_drag ? m.t5cof : 0.0;
  }
  if (!block.deep) return;
  const DeepSpace& ds = m.ds;
  L.deep[i] = m.deep_space ? 1.0 : 0.0;
  L.dedt[i] = ds.dedt;
  L.didt[i] = ds.didt;
  L.domdt[i] = ds.domdt;
  L.dnodt[i] = ds.dnodt;
  L.dmdt[i] = ds.dmdt;
  L.gsto[i] = m.gsto;
  L.resonance[i] = m.deep_space ? ds.resonance : 0.0;
  L.e3[i] = ds.e3;
  L.ee2[i] = ds.ee2;
  L.se2[i] = ds.se2;
  L.se3[i] = ds.se3;
  L.sgh2[i] = ds.sgh2;
  L.sgh3[i] = ds.sgh3;
  L.sgh4[i] = ds.sgh4;
  L.sh2[i] = ds.sh2;
  L.sh3[i] = ds.sh3;
  L.si2[i] = ds.si2;
  L.si3[i] = ds.si3;
  L.sl2[i] = ds.sl2;
  L.sl3[i] = ds.sl3;
  L.sl4[i] = ds.sl4;
  L.xgh2[i] = ds.xgh2;
  L.xgh3[i] = ds.xgh3;
  L.xgh4[i] = ds.xgh4;
  L.xh2[i] = ds.xh2;
  L.xh3[i] = ds.xh3;
  L.xi2[i] = ds.xi2;
  L.xi3[i] = ds.xi3;
  L.xl2[i] = ds.xl2;
  L.xl3[i] = ds.xl3;
  L.xl4[i] = ds.xl4;
  L.zmol[i] = ds.zmol;
  L.zmos[i] = ds.zmos;
}

namespace {

struct Kernel {
  void (*propagate)(const Lanes&, const LaneTimes&, const BlockKind&, Outputs&);
  bool (*interleave)(const Outputs&, int, double*, int*);
};

const Kernel& kernel() {
  static const Kernel chosen = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")) {
      return Kernel{&avx512::propagate_block, &avx512::interleave_block};
    }
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
               ? Kernel{&avx2::propagate_block, &avx2::interleave_block}
               : Kernel{&generic::propagate_block, &generic::interleave_block};
  }();
  return chosen;
}

// Lanes the kernel flags as marginal are propagated by the per-call path,
// so that every caller, batch or not, gets the same states and failure
// codes; they are rare (near a failure limit, or nearly parabolic).
// model_of(j) is lane j's model.
template <class ModelOf>
void settle_marginal(const ModelOf& model_of, const LaneTimes& times, int used, Outputs& out) {
  for (int j = 0; j < used; ++j) {
    if (out.marginal[j] == 0.0) continue;
    State state;
    const Failure failure = propagate(model_of(j), times.t[j], state);
    const bool ok = failure == Failure::kNone;
    const double* r = state.position_km;
    const double* v = state.velocity_km_s;
    out.x[j] = ok ? r[0] : 0.0;
    out.y[j] = ok ? r[1] : 0.0;
    out.z[j] = ok ? r[2] : 0.0;
    out.vx[j] = ok ? v[0] : 0.0;
    out.vy[j] = ok ? v[1] : 0.0;
    out.vz[j] = ok ? v[2] : 0.0;
    out.error[j] = static_cast<double>(static_cast<int>(failure));
  }
}

// Six columns, or (when `states` is set) one array of interleaved states.
struct OutputArrays {
  double *x, *y, *z, *vx, *vy, *vz;
  int* errors;
  double* states = nullptr;
};

bool valid_outputs(const OutputArrays& o) {
  if (o.states) return o.errors != nullptr;
  return o.x && o.y && o.z && o.vx && o.vy && o.vz && o.errors;
}

void clear(const OutputArrays& o, int count) {
  if (o.states) std::fill_n(o.states, 6 * static_cast<std::size_t>(count), 0.0);
  for (int i = 0; i < count; ++i) {
    if (!o.states) o.x[i] = o.y[i] = o.z[i] = o.vx[i] = o.vy[i] = o.vz[i] = 0.0;
    o.errors[i] = 0;
  }
}

// Copies `lanes` results to the output entries `index[0..lanes)`.
void store(const Outputs& out, int lanes, const int* index, const OutputArrays& o) {
  for (int j = 0; j < lanes; ++j) {
    const int i = index[j];
    o.errors[i] = static_cast<int>(out.error[j]);
    if (o.states) {
      const double state[6] = {out.x[j], out.y[j], out.z[j], out.vx[j], out.vy[j], out.vz[j]};
      std::copy_n(state, 6, o.states + 6 * static_cast<std::size_t>(i));
      continue;
    }
    o.x[i] = out.x[j];
    o.y[i] = out.y[j];
    o.z[i] = out.z[j];
    o.vx[i] = out.vx[j];
    o.vy[i] = out.vy[j];
    o.vz[i] = out.vz[j];
  }
}

// Copies `lanes` results to the output entries `first..first + lanes`;
// true when any of them failed.
bool store_range(const Kernel& k, const Outputs& out, int lanes, int first,
                 const OutputArrays& o) {
  if (o.states) {
    return k.interleave(out, lanes, o.states + 6 * static_cast<std::size_t>(first),
                        o.errors + first);
  }
  std::copy_n(out.x, lanes, o.x + first);
  std::copy_n(out.y, lanes, o.y + first);
  std::copy_n(out.z, lanes, o.z + first);
  std::copy_n(out.vx, lanes, o.vx + first);
  std::copy_n(out.vy, lanes, o.vy + first);
  std::copy_n(out.vz, lanes, o.vz + first);
  bool failed = false;
  for (int j = 0; j < lanes; ++j) {
    o.errors[first + j] = static_cast<int>(out.error[j]);
    failed = failed || out.error[j] != 0.0;
  }
  return failed;
}

// Blocks of satellites that need the same stages run only those: near
// Earth with simple drag, near Earth with full drag, deep space, resonant.
constexpr int kStageGroups = 4;
int stage_group(const Model& m) {
  if (!m.deep_space) return m.simple_drag ? 0 : 1;
  return m.ds.resonance == 0 ? 2 : 3;
}

int first_error(const int* errors, int count) {
  for (int i = 0; i < count; ++i) {
    if (errors[i] != 0) return i;
  }
  return -1;
}

}  // namespace
}  // namespace sgp4::batch

namespace sgp4::batch {
namespace {

// One satellite at `count` times into `o`.
int propagate_times(Key sat_key, int count, const double* ds50_utc, const OutputArrays& o,
                    const char* caller) {
  if (count < 0 || (count > 0 && (ds50_utc == nullptr || !valid_outputs(o)))) {
    return detail::fail(std::string(caller) + ": negative count or missing array");
  }
  // Every entry is written below; the outputs are cleared only on the
  // failures that return before.
  const auto row = find_row(sat_key, caller);
  if (!row) {
    clear(o, count);
    return 1;
  }
  const Model& m = row->model;
  // A test without a branch per time; the search only on failure.
  bool finite = true;
  for (int i = 0; i < count; ++i) {
    finite &= std::fabs(ds50_utc[i]) <= std::numeric_limits<double>::max();
  }
  if (!finite) {
    const int bad = static_cast<int>(
        std::find_if(ds50_utc, ds50_utc + count, [](double d) { return !std::isfinite(d); }) -
        ds50_utc);
    clear(o, count);
    return detail::fail(std::string(caller) + ": time " + std::to_string(bad) +
                        " is not a finite number");
  }

  const bool resonant = m.deep_space && m.ds.resonance != 0;
  const BlockKind kind{m.deep_space, !m.deep_space, !m.simple_drag, resonant};
  Lanes lanes;
  for (int j = 0; j < kBlock; ++j) set_lane_model(lanes, j, m, kind);
  LaneTimes times{};
  const Kernel& k = kernel();
  Outputs out;
  bool failed = false;
  for (int offset = 0; offset < count; offset += kBlock) {
    const int used = std::min(kBlock, count - offset);
    const double* block = ds50_utc + offset;
    for (int j = 0; j < used; ++j) times.t[j] = (block[j] - m.epoch_ds50_utc) * kMinutesPerDay;
    for (int j = used; j < kBlock; ++j) times.t[j] = times.t[used - 1];
    if (resonant) {
      for (int j = 0; j < kBlock; ++j) set_lane_node(times, j, resonance_node(m, times.t[j]));
    }
    k.propagate(lanes, times, kind, out);
    settle_marginal([&m](int) -> const Model& { return m; }, times, used, out);
    failed = store_range(k, out, used, offset, o) || failed;
  }
  if (!failed) return 0;
  const int first_failure = first_error(o.errors, count);
  const double minutes = (ds50_utc[first_failure] - m.epoch_ds50_utc) * kMinutesPerDay;
  return detail::fail(failure_message(caller, *row, minutes,
                                      static_cast<Failure>(o.errors[first_failure])));
}

}  // namespace
}  // namespace sgp4::batch

int Sgp4PropDs50UtcBatch(Key sat_key, int count, const double* ds50_utc, double* x, double* y,
                         double* z, double* vx, double* vy, double* vz, int* errors_out) {
  return sgp4::batch::propagate_times(sat_key, count, ds50_utc,
                                      {x, y, z, vx, vy, vz, errors_out},
                                      "Sgp4PropDs50UtcBatch");
}

int Sgp4PropDs50UtcBatchStates(Key sat_key, int count, const double* ds50_utc, double* states,
                               int* errors_out) {
  return sgp4::batch::propagate_times(
      sat_key, count, ds50_utc,
      {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, errors_out, states},
      "Sgp4PropDs50UtcBatchStates");
}

namespace sgp4::batch {
namespace {

// Satellites looked up and grouped once; for repeated propagation at single
// times their blocks of model constants are packed once too. A block never
// mixes stage groups (the last block of a group is filled with copies of
// its last satellite), so a satellite always runs the same stages, whatever
// the other satellites of the set: its state does not depend on them.
struct PreparedSet {
  std::vector<std::shared_ptr<const Sgp4Row>> rows;  // in the caller's order
  std::vector<int> order;                             // lane -> caller's index
  std::vector<const Model*> models;                   // in lane order, owned by rows
  std::vector<int> block_offset, block_used;          // each block's part of the order
  std::vector<Lanes> blocks;                          // empty unless packed
  std::vector<BlockKind> kinds;
};

// Fills `lanes` with the `used` models at `offset` of the order.
BlockKind fill_block(const PreparedSet& set, int offset, int used, Lanes& lanes) {
  BlockKind kind{false, false, false, false};
  const Model* models[kBlock];
  for (int j = 0; j < kBlock; ++j) {
    const Model& m = *set.models[static_cast<std::size_t>(offset + std::min(j, used - 1))];
    models[j] = &m;
    kind.deep = kind.deep || m.deep_space;
    kind.near = kind.near || !m.deep_space;
    kind.full_drag = kind.full_drag || !m.simple_drag;
    kind.resonant = kind.resonant || (m.deep_space && m.ds.resonance != 0);
  }
  for (int j = 0; j < kBlock; ++j) set_lane_model(lanes, j, *models[j], kind);
  return kind;
}

detail::KeyedTable<PreparedSet>& prepared_sets() {
  static detail::KeyedTable<PreparedSet> table;
  return table;
}

// False, with the last-error text set, for an unknown key.
bool prepare(int count, const Key* keys, const char* caller, bool pack, PreparedSet& set) {
  set.rows.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    set.rows[static_cast<std::size_t>(i)] = find_row(keys[i], caller);
    if (!set.rows[static_cast<std::size_t>(i)]) return false;
  }
  // Grouped by a counting sort (four groups, callers' order kept within
  // each): linear, where a comparison sort was a sixth of this path.
  std::vector<int> groups(static_cast<std::size_t>(count));
  std::array<int, kStageGroups + 1> start{};
  for (int i = 0; i < count; ++i) {
    const int g = stage_group(set.rows[static_cast<std::size_t>(i)]->model);
    groups[static_cast<std::size_t>(i)] = g;
    ++start[static_cast<std::size_t>(g) + 1];
  }
  for (int g = 0; g < kStageGroups; ++g) start[g + 1] += start[g];
  set.order.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    set.order[static_cast<std::size_t>(start[groups[static_cast<std::size_t>(i)]]++)] = i;
  }
  set.models.resize(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < set.models.size(); ++k) {
    set.models[k] = &set.rows[static_cast<std::size_t>(set.order[k])]->model;
  }
  // start[g] is now the end of group g in the order.
  for (int g = 0, first = 0; g < kStageGroups; first = start[g], ++g) {
    for (int offset = first; offset < start[g]; offset += kBlock) {
      set.block_offset.push_back(offset);
      set.block_used.push_back(std::min(kBlock, start[g] - offset));
    }
  }
  if (!pack) return true;
  const std::size_t blocks = set.block_offset.size();
  set.blocks.resize(blocks);
  set.kinds.resize(blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    set.kinds[b] = fill_block(set, set.block_offset[b], set.block_used[b], set.blocks[b]);
  }
  return true;
}

// Entry i of the caller's order is propagated to ds50_utc[i], or to
// ds50_utc[0] for all entries when `one_time`.
int propagate_set(const PreparedSet& set, const double* ds50_utc, bool one_time,
                  const OutputArrays& o, const char* caller) {
  const int count = static_cast<int>(set.rows.size());
  const auto time_of = [&](int i) { return ds50_utc[one_time ? 0 : i]; };
  // Every entry is written below (the order covers all); the outputs are
  // cleared only on the failure that returns before.
  for (int i = 0; i < (one_time ? 1 : count); ++i) {
    if (!std::isfinite(ds50_utc[i])) {
      clear(o, count);
      const std::string which = one_time ? "time" : "time " + std::to_string(i);
      return detail::fail(std::string(caller) + ": " + which + " is not a finite number");
    }
  }
  const Kernel& k = kernel();
  Lanes lanes;
  LaneTimes times{};
  Outputs out;
  for (std::size_t b = 0; b < set.block_offset.size(); ++b) {
    const int offset = set.block_offset[b];
    const int used = set.block_used[b];
    const int* index = set.order.data() + offset;
    const bool packed = !set.blocks.empty();
    const BlockKind kind = packed ? set.kinds[b] : fill_block(set, offset, used, lanes);
    for (int j = 0; j < kBlock; ++j) {
      const int lane = std::min(j, used - 1);
      const Model& m = *set.models[static_cast<std::size_t>(offset + lane)];
      times.t[j] = (time_of(index[lane]) - m.epoch_ds50_utc) * kMinutesPerDay;
      if (m.deep_space && m.ds.resonance != 0) {
        set_lane_node(times, j, resonance_node(m, times.t[j]));
      }
    }
    k.propagate(packed ? set.blocks[b] : lanes, times, kind, out);
    settle_marginal(
        [&](int j) -> const Model& { return *set.models[static_cast<std::size_t>(offset + j)]; },
        times, used, out);
    store(out, used, index, o);
  }
  const int first_failure = first_error(o.errors, count);
  if (first_failure < 0) return 0;
  const Sgp4Row& row = *set.rows[static_cast<std::size_t>(first_failure)];
  const double minutes = (time_of(first_failure) - row.model.epoch_ds50_utc) * kMinutesPerDay;
  return detail::fail(failure_message(caller, row, minutes,
                                      static_cast<Failure>(o.errors[first_failure])));
}

}  // namespace
}  // namespace sgp4::batch

int Sgp4PropSatsDs50UtcBatch(int count, const Key* sat_keys, double* x, double* y, double* z,
                             double* vx, double* vy, double* vz, int* errors_out,
                             double ds50_utc) {
  using namespace sgp4::batch;
  constexpr const char* kCaller = "Sgp4PropSatsDs50UtcBatch";
  const OutputArrays o{x, y, z, vx, vy, vz, errors_out};
  if (count < 0 || (count > 0 && (sat_keys == nullptr || !valid_outputs(o)))) {
    return detail::fail(std::string(kCaller) + ": negative count or missing array");
  }
  PreparedSet set;
  if (!prepare(count, sat_keys, kCaller, false, set)) {
    clear(o, count);
    return 1;
  }
  return propagate_set(set, &ds50_utc, true, o, kCaller);
}

int Sgp4PropSatsTimesDs50UtcBatch(int count, const Key* sat_keys, const double* ds50_utc,
                                  double* x, double* y, double* z, double* vx, double* vy,
                                  double* vz, int* errors_out) {
  using namespace sgp4::batch;
  constexpr const char* kCaller = "Sgp4PropSatsTimesDs50UtcBatch";
  const OutputArrays o{x, y, z, vx, vy, vz, errors_out};
  if (count < 0 ||
      (count > 0 && (sat_keys == nullptr || ds50_utc == nullptr || !valid_outputs(o)))) {
    return detail::fail(std::string(kCaller) + ": negative count or missing array");
  }
  PreparedSet set;
  if (!prepare(count, sat_keys, kCaller, false, set)) {
    clear(o, count);
    return 1;
  }
  return propagate_set(set, ds50_utc, false, o, kCaller);
}

Key Sgp4BatchSetCreate(int count, const Key* sat_keys) {
  using namespace sgp4::batch;
  constexpr const char* kCaller = "Sgp4BatchSetCreate";
  if (count < 0 || (count > 0 && sat_keys == nullptr)) {
    detail::set_last_error(std::string(kCaller) + ": negative count or missing array");
    return 0;
  }
  PreparedSet set;
  if (!prepare(count, sat_keys, kCaller, true, set)) return 0;
  return prepared_sets().insert(std::move(set));
}

int Sgp4BatchSetPropDs50Utc(Key set_key, double* x, double* y, double* z, double* vx, double* vy,
                            double* vz, int* errors_out, double ds50_utc) {
  using namespace sgp4::batch;
  constexpr const char* kCaller = "Sgp4BatchSetPropDs50Utc";
  const auto set = prepared_sets().find(set_key);
  if (!set) {
    return detail::fail(std::string(kCaller) + ": no satellite set under key " +
                        std::to_string(set_key));
  }
  const OutputArrays o{x, y, z, vx, vy, vz, errors_out};
  if (!set->rows.empty() && !valid_outputs(o)) {
    return detail::fail(std::string(kCaller) + ": missing array");
  }
  return propagate_set(*set, &ds50_utc, true, o, kCaller);
}

int Sgp4BatchSetRemove(Key set_key) {
  if (!sgp4::batch::prepared_sets().erase(set_key)) {
    return detail::fail("Sgp4BatchSetRemove: no satellite set under key " +
                        std::to_string(set_key));
  }
  return 0;
}

}  // namespace saal
