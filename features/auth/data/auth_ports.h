#pragma once

#include <QCoroTask>

namespace lyrette {

struct UserProfile;

// What the session needs of the profile controller: a user counts as signed in while it
// holds a profile. The app root adapts its profile controller to it.
class AuthProfilePort {
 public:
  virtual ~AuthProfilePort() = default;
  virtual bool hasProfile() const = 0;
  virtual void setProfile(const UserProfile& profile) = 0;
  virtual void clearProfile() = 0;
};

// What the session needs of the push controller: a sync after every verification (not
// awaited) and a forget before the session leaves. The push controller implements it.
class AuthPushPort {
 public:
  virtual ~AuthPushPort() = default;
  virtual QCoro::Task<> sync() = 0;
  virtual QCoro::Task<> forget() = 0;
};

}  // namespace lyrette
