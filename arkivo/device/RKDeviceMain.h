#pragma once
// The agent's entry: reads the command line, makes the session with the chosen
// check-in method and drives it through open, run and close. Every end after
// start-up goes through RKExit; only "-h" returns.

int RKDeviceMain(int argc, char** argv);
