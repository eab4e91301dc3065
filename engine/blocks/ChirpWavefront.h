#pragma once

#include <cstddef>
#include <utility>

// One group of L consecutive calls of the chirp allpass cascade (M sections,
// coefficient a; state and flush in ChirpCascadeState), run as a wavefront
// in vector registers: call i of the group works on section k = t - i at
// step t, so each step's calls are independent of one another and their
// dependency chains overlap. For call i at section k:
//   k = 0:      v = x[i] - a p[k]
//   0 < k < M:  v = (c - p[k]) a + p[k-1]
//   k = M:      v = a c + p[k-1]   (the call's output)
// where c is the call's own value at section k-1 and p the values of the
// call before (of the call before the group, from the slots of phase q0,
// for the group's first call). Each lane does exactly these operations in
// this order, so the values are those of the calls one at a time.
//
// A Layout puts the lanes into registers: lane i of a channel lies in
// register i % H, at position i / H (H = L / Layout::width). Register j takes
// its predecessors' values from register j-1; register 0 takes them from
// register H-1 one position lower, and position 0 from the slots (the
// layout's shiftIn). The wavefront's start and end run the same vector step:
// the lane entering section 0 and the lane leaving section M are blended in
// with their own formulas, lanes not yet started or already done compute
// values that no running lane reads. Only the last two calls store their
// sections in the slots: the earlier calls' values would be overwritten by
// them anyway.
//
// With FlushFirst the group's first call is the one after which the state is
// flushed, so call 1 reads call 0's values as the flush leaves them.
//
// A layout provides: V, width, Io (where the slots and the calls' values
// are), splat, sub, mul, add, shiftIn (v, row), flushFirstLane (v),
// loadRow (io, k, phase), input (io, i), blend<Pos> (v, w) (w at position
// Pos), output<Pos> (io, i, v) and storeTop (io, k, phase, v) (the top
// position into section k of the slots of that phase).
namespace ChirpWavefront
{
#include "ChirpWavefrontGroup.inl"
} // namespace ChirpWavefront
