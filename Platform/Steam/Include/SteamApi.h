#pragma once

// A small local stand-in for the Steam client.

// Starts the client connection; false when no client runs.
bool SteamAPI_Init();
void SteamAPI_Shutdown();
