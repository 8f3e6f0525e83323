#pragma once
// The two process-wide hidden web pop-ups: one MemberRightsInfoDialog and one ShowUrlForm that
// the main window hosts its web pop-ups in. Each is created on the first request and then kept;
// callers never delete them. Should the owner of the shared form destroy it, the next request
// makes a new one instead of handing out a dangling pointer. GUI thread only.
class QWidget;

// Created without parent, hidden; the same object on every later call.
QWidget* getMemberRightsInfoDialog();
// Created on the first call with parent (later calls ignore it), drawn with border, 10 x 10,
// external links allowed, hidden.
QWidget* getSharedShowUrlForm(QWidget* parent);
// The shared form when it exists, else null (never creates it).
QWidget* existingSharedShowUrlForm();
