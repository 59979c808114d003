import type { AiConfig, ProviderInfo } from './aiTypes';

/** The stored settings of one provider. */
export interface ProviderSettings {
  provider: string;
  apiKey: string;
  endpoint: string;
  model: string;
  temperature: number;
  maxTokens: number;
}

export const FALLBACK_TEMPERATURE = 0.7;
export const FALLBACK_MAX_TOKENS = 4096;

/** A provider's settings as its catalogue entry proposes them, without a key. */
export function catalogueSettings(provider: ProviderInfo): ProviderSettings {
  return {
    provider: provider.id,
    apiKey: '',
    endpoint: provider.default_endpoint,
    model: provider.default_model,
    temperature: provider.default_temperature ?? FALLBACK_TEMPERATURE,
    maxTokens: provider.default_max_tokens ?? FALLBACK_MAX_TOKENS,
  };
}

export function toAiConfig(settings: ProviderSettings): AiConfig {
  return {
    provider: settings.provider,
    api_key: settings.apiKey,
    endpoint: settings.endpoint,
    model: settings.model,
    temperature: settings.temperature,
    max_tokens: settings.maxTokens,
  };
}
