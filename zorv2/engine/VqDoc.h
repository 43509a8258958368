// The simulation document: every intermediate result of a Zorv2 simulation, one object per
// plug-in, reached through GetDoc(); beside it the host interface pointer.
#pragma once

class VqPexaHost;

class VqDoc {
public:
    // Nothing to do: called by the main menu form so that the document is built on the GUI thread.
    void Initialize();
};

// The one document (a function-local static built by the first call).
VqDoc* GetDoc();

// The host interface handed to the plug-in's run entry; GetHost throws std::logic_error("ERROR")
// while none has been stored.
void SetHost(VqPexaHost* host);
VqPexaHost* GetHost();
