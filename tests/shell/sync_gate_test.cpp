// Which answers reopen Player's sync gate, for every request id: the ones
// listed here reopen it after an answer with result 1, and COLLECT and
// BOOST whatever their result. Player's dispatch tests play the same rows
// against the development server; this pins the table itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "shell/requests_id.h"

namespace {

using R = RequestsID;

constexpr std::array kReopenWhenOk = {R::BUILD,       R::UPGRADE,     R::INSTANTBUILD, R::BREW,
                                      R::CANCELTRAIN, R::CANCELBREW,  R::RENAME,       R::BUYSHIELD,
                                      R::BUYGEM,      R::BUYRESOURCE, R::COLLECT,      R::BOOST};
constexpr std::array kReopenWhenRefused = {R::COLLECT, R::BOOST};

template <std::size_t N>
bool Listed(const std::array<R, N>& list, R id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool Reopens(R id, bool ok) {
  switch (ReopensSync(id)) {
    case SyncReopen::never: return false;
    case SyncReopen::onSuccess: return ok;
    case SyncReopen::always: return true;
  }
  return false;
}

TEST(SyncGate, EveryRequestIdReopensTheGateExactlyAsListed) {
  for (std::int32_t value = kFirstRequestId; value <= kLastRequestId; ++value) {
    const auto id = static_cast<R>(value);
    SCOPED_TRACE(RequestName(value));
    EXPECT_EQ(Reopens(id, true), Listed(kReopenWhenOk, id));
    EXPECT_EQ(Reopens(id, false), Listed(kReopenWhenRefused, id));
  }
}

TEST(SyncGate, ValuesOutsideTheProtocolNeverReopenIt) {
  for (std::int32_t value : {0, -1, kLastRequestId + 1, 1000}) {
    EXPECT_EQ(ReopensSync(static_cast<R>(value)), SyncReopen::never) << value;
  }
}

}  // namespace
