#pragma once
// Result codes of both services. "R00" is success; services/README.md lists every code with
// its messages. ("R01" is the game's own code for its sign-up form checks: never sent here.)

namespace services::result {

inline constexpr const char* Ok = "R00";
inline constexpr const char* SignInRefused = "R02";   // unknown address or wrong password
inline constexpr const char* AddressTaken = "R03";
inline constexpr const char* BadField = "R04";
inline constexpr const char* NotSignedIn = "R05";     // missing, unknown or revoked UserId
inline constexpr const char* UnknownGame = "R06";     // no such game, or another user's
inline constexpr const char* GameOver = "R07";
inline constexpr const char* ScoresRecorded = "R08";
inline constexpr const char* UnknownQuestion = "R09";
inline constexpr const char* GameInProgress = "R10";
inline constexpr const char* NoPlayers = "R11";
inline constexpr const char* Throttled = "R12";       // too many sign-ins, sign-ups or password requests
inline constexpr const char* ScoresRefused = "R13";   // the scores do not fit the game
inline constexpr const char* ServiceError = "R99";    // the store failed; nothing was changed

}  // namespace services::result
