// Shared pieces of the sound tests.
#pragma once

#include <cstdlib>
#include <string>

// Sets SDL_AUDIODRIVER for the life of the object and puts the old value
// back after.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver)
    {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        hadValue = old != nullptr;
        if (old)
            saved = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver()
    {
        if (hadValue)
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

private:
    bool hadValue = false;
    std::string saved;
};

