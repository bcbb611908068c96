#pragma once
// Messages on their way to the server (network mode). The tap that sends one
// queues it and goes on at once; the messages go out one at a time, in the
// order they were queued, on the database thread. A message the server did
// not take stays queued and is sent again a moment later; the sender is told
// with a passing notice that it is not sent yet. A try whose answer was lost
// may have stored the message: the next try looks for its row first, so each
// message is stored once.
#include "core/db/message_db.h"

// Queues `row` (its time and the workstation's number are filled in when it
// first goes out) and starts sending when nothing is on its way; nothing
// outside network mode. The queue lives while the program runs.
void SendMessageLater(MessageRow row);

// The messages queued or being sent.
int MessagesOnTheirWay();

// How long a message the server did not take waits before it is sent again,
// in milliseconds (3000).
void SetMessageRetryMs(int ms);

// Forgets the queue; a try on its way is no longer followed (tests).
void ResetMessageOutbox();
