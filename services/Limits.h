#pragma once
// The limits a client address or an account meets, with their defaults: each is an option of
// torvex-services.

namespace services {

// Per client address and hour.
inline constexpr int kSignupsPerHour = 20;           // sign-ups past the form checks
inline constexpr int kPasswordRequestsPerHour = 30;  // forgotten-password requests
inline constexpr int kSignInsPerHour = 120;          // password checks, whatever their outcome
// Per account and hour.
inline constexpr int kGamesPerHour = 60;  // games started
// Per client address, at once: a worker's share of the slow queue, far more than one person's
// sign-in, sign-up or password request ever needs.
inline constexpr int kSlowRequestsPerAddress = 8;  // waiting or running

struct Limits {
  int signupsPerHour = kSignupsPerHour;                // --signups-per-hour
  int passwordMailsPerHour = kPasswordRequestsPerHour;  // --password-mails-per-hour: requests, mail or not
  int signInsPerHour = kSignInsPerHour;                 // --sign-ins-per-hour
  int gamesPerHour = kGamesPerHour;                     // --games-per-hour
  int slowPerAddress = kSlowRequestsPerAddress;         // --slow-requests-per-address
};

}  // namespace services
