/*
 * Each staff write goes to WriteReferenceChange labelled "the staff", which shows a failure and
 * answers false.
 */
#include "admin/staff/staff_db.h"

#include "shell/messages.h"

bool WriteStaffChange(const std::function<void()>& write) { return WriteReferenceChange("the staff", write); }
