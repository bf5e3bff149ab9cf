// Carries the precompiled header every library shares; holds no code.
