#pragma once

// The red shock ring of a gravity burst, following the burst's radius.
